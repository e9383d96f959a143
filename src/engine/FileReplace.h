#pragma once
// Small files the game keeps whole (the local services' records): read at once, and replaced by
// writing a temporary file beside the old one and renaming it over, so a crash never leaves half a
// record.

#include <filesystem>
#include <optional>
#include <string>

namespace qp {

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);
// Writes `text` as the file's new content, making its folder if needed; false with `error` set when
// the file could not be written or replaced.
bool ReplaceFile(const std::filesystem::path& file, const std::string& text, std::string* error);

}  // namespace qp
