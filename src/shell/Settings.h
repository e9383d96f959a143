#pragma once
// The game's settings: addresses, identifiers and links, read from resources/settings.json. Each value
// can be overridden by an environment variable QUILLOP_<NAME> (the key in upper case with "_" between
// words: "gameServerUrl" -> QUILLOP_GAME_SERVER_URL) and then by a command-line flag --set name=value.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qp {

class Settings {
 public:
  // Reads the file and applies the overrides. Null, with the reason in `error`, for a missing or
  // malformed file (an object of strings and numbers).
  static std::optional<Settings> Load(const std::filesystem::path& file, std::string* error,
                                      const std::map<std::string, std::string>& flags = {});
  static std::string EnvironmentName(std::string_view key);

  std::string Get(std::string_view key, std::string_view fallback = "") const;
  int GetInt(std::string_view key, int fallback) const;
  // A number of zero or more (seconds, say); `fallback` when absent or not such a number.
  double GetDouble(std::string_view key, double fallback) const;
  void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }
  bool Has(std::string_view key) const { return values_.find(std::string(key)) != values_.end(); }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace qp
