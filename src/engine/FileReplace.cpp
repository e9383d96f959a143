#include "engine/FileReplace.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace qp {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ReplaceFile(const std::filesystem::path& file, const std::string& text, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      if (error) *error = "could not write " + temp.string();
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    if (error) *error = "could not replace " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace qp
