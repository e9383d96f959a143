/*
 * Creates a uniquely named folder and removes it, ignoring errors, in the destructor.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace qp::test {

TempDir::TempDir(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's, so pattern then holds the real path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("TempDir: mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace qp::test
