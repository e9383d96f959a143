#pragma once
// A fresh folder under the system's temporary folder, removed with the object.

#include <filesystem>
#include <string_view>

namespace qp::test {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "quillop-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qp::test
