#pragma once
// Stored player preferences: integers, decimals and texts by key, in one file of the data folder.
// Writes are visible at once; Save writes the file atomically (temporary file, flush, rename), so a
// crash at any point leaves either the old or the new file, never a torn one. A file that cannot be
// read is reported once on the console, kept beside as "<name>.corrupt" and replaced by an empty store.
// The engine saves once more when it shuts down normally. Without a file (an engine made without a data
// folder, as the simulator's) the values live in memory only.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace qp {

class Console;

class PlayerPrefs {
 public:
  PlayerPrefs(std::filesystem::path file, Console& console);

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  // The stored value when the key holds one of that type, else the default.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the file if anything changed since the last save. Returns false (with a console line) when
  // the file could not be written; the values stay in memory.
  bool Save();

  const std::filesystem::path& file() const { return file_; }
  // Test hook: called after the temporary file is written and before it replaces the old one. Returning
  // false abandons the save there, as a crash would.
  std::function<bool()> beforeReplace;

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();

  std::filesystem::path file_;
  Console& console_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace qp
