#include "shell/Settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qp {

std::string Settings::EnvironmentName(std::string_view key) {
  std::string out = "QUILLOP_";
  for (std::size_t i = 0; i < key.size(); ++i) {
    auto c = static_cast<unsigned char>(key[i]);
    // Each capital after the first character starts a new word: "supportEmail" gives
    // QUILLOP_SUPPORT_EMAIL, but "userID" gives QUILLOP_USER_I_D.
    if (std::isupper(c) && i > 0) out.push_back('_');
    out.push_back(static_cast<char>(std::toupper(c)));
  }
  return out;
}

std::optional<Settings> Settings::Load(const std::filesystem::path& file, std::string* error,
                                       const std::map<std::string, std::string>& flags) {
  auto fail = [&](std::string why) -> std::optional<Settings> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  std::ifstream in(file);
  if (!in) return fail("cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad JSON yields a discarded value, which the object test below
  // rejects too.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!doc.is_object()) return fail("is not a JSON object");
  Settings settings;
  for (const auto& [key, value] : doc.items()) {
    // Texts are stored without quotes, and a boolean becomes "true" or "false". A null, list or
    // nested object fails the whole load.
    if (value.is_string()) settings.values_[key] = value.get<std::string>();
    else if (value.is_number_integer()) settings.values_[key] = std::to_string(value.get<long long>());
    else if (value.is_number() || value.is_boolean()) settings.values_[key] = value.dump();
    else return fail("the value of \"" + key + "\" is neither a text nor a number");
  }
  // The environment can replace only keys found in the file, whereas a flag can also add a new
  // one.
  for (auto& [key, value] : settings.values_) {
    if (const char* env = std::getenv(EnvironmentName(key).c_str())) value = env;
  }
  for (const auto& [key, value] : flags) settings.values_[key] = value;
  return settings;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(std::string(key));
  return it == values_.end() ? std::string(fallback) : it->second;
}

int Settings::GetInt(std::string_view key, int fallback) const {
  std::string v = Get(key);
  int out = 0;
  // The whole text must be a number in range: "12px" stops at "p" and gives the fallback, as does
  // an empty text.
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && ptr == v.data() + v.size() ? out : fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) const {
  std::string v = Get(key);
  double out = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && ptr == v.data() + v.size() && out >= 0 ? out : fallback;
}

}  // namespace qp
