/*
 * Keeps typed values in a map and mirrors them to a JSON file. The constructor loads the file
 * once; after that getters and setters touch just the map, and setters and deletions mark it
 * dirty. Save writes a dirty map to a temporary file, flushes it, renames it over the old file and
 * then flushes the directory. The dirty flag is cleared at the very end, so a failed save is tried
 * again by the next call.
 */
#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Debug.h"

namespace qp {

namespace {

// Writes `text` to `path` and flushes it to the disk.
bool WriteDurably(const std::filesystem::path& path, const std::string& text) {
  // Truncating discards what an abandoned save may have left in the temporary file. Mode 0600 lets
  // just the owning user read and write it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  // write may accept fewer bytes than asked, so the loop continues from the first unwritten one.
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // The flush result is kept aside so that the descriptor is closed even when flushing failed.
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

PlayerPrefs::PlayerPrefs(std::filesystem::path file, Console& console) : file_(std::move(file)), console_(console) {
  Load();
}

// Collects entries in a separate map and takes them over only if the whole file is valid; one bad
// entry rejects everything.
void PlayerPrefs::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  // With exceptions switched off, malformed text yields a discarded value, which fails the
  // is_object test.
  nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
  bool valid = doc.is_object();
  std::map<std::string, Value> loaded;
  if (valid) {
    for (const auto& [key, entry] : doc.items()) {
      // Each value is wrapped in an object whose single key names its type, such as {"volume":
      // {"f": 0.5}}. The tag keeps integers and floats apart on reloading.
      if (!entry.is_object() || entry.size() != 1) {
        valid = false;
        break;
      }
      if (entry.contains("i") && entry["i"].is_number_integer()) {
        loaded[key] = entry["i"].get<int>();
      } else if (entry.contains("f") && entry["f"].is_number()) {
        loaded[key] = entry["f"].get<float>();
      } else if (entry.contains("s") && entry["s"].is_string()) {
        loaded[key] = entry["s"].get<std::string>();
      } else {
        valid = false;
        break;
      }
    }
  }
  if (!valid) {
    auto aside = file_;
    aside += ".corrupt";
    std::filesystem::rename(file_, aside, ec);
    console_.LogError("PlayerPrefs -> Load -> unreadable preferences file, starting empty (kept as " +
                      aside.string() + ")");
    // Makes the next Save write a fresh file even if no value is set before it.
    dirty_ = true;
    return;
  }
  values_ = std::move(loaded);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  // Replaces any earlier value of the key, whatever its type.
  values_[key] = value;
  dirty_ = true;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  dirty_ = true;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}

// Types are not converted: after SetInt("a", 1), GetFloat("a", 0.5f) returns 0.5. The other
// getters follow the same rule.
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}
bool PlayerPrefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }
// Deleting an absent key leaves the dirty flag as it was.
void PlayerPrefs::DeleteKey(const std::string& key) { dirty_ |= values_.erase(key) != 0; }
void PlayerPrefs::DeleteAll() {
  // Must be tested before the map is cleared.
  dirty_ |= !values_.empty();
  values_.clear();
}

bool PlayerPrefs::Save() {
  if (!dirty_ || file_.empty()) return true;  // no file: an engine without a data folder keeps them in memory
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value)) {
      doc[key] = {{"i", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      doc[key] = {{"f", *f}};
    } else {
      doc[key] = {{"s", std::get<std::string>(value)}};
    }
  }
  std::error_code ec;
  // The error is not examined here; if the folder is missing, opening the temporary file fails and
  // is reported.
  std::filesystem::create_directories(file_.parent_path(), ec);
  // The temporary file sits in the same folder, so the rename stays within one file system and can
  // replace the old file in one step.
  auto temp = file_;
  temp += ".tmp";
  if (!WriteDurably(temp, doc.dump(1))) {
    console_.LogError("PlayerPrefs -> Save -> could not write " + temp.string());
    return false;
  }
  if (beforeReplace && !beforeReplace()) return false;
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    console_.LogError("PlayerPrefs -> Save -> could not replace " + file_.string() + " (" + ec.message() + ")");
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open or flush the directory does not fail the save, since the new file is already
  // in place.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  dirty_ = false;
  return true;
}

}  // namespace qp
