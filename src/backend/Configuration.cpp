#include "backend/Configuration.h"

#include <fstream>
#include <sstream>

#include "engine/Engine.h"

namespace qp {

InstanceField<Configuration> Configuration::Instance;

const char* Configuration::Name(ApiKey key) {
  static constexpr const char* kNames[kApiKeyCount] = {
      "SIGN_UP",        "LOGIN",         "GUEST_LOGIN", "UPDATE_BONUS",      "GET_USER_STATS",  "SAVE_AI_GAME",
      "CONNECT_FB",     "REQUEST_BUDDY", "ACCEPT_BUDDY", "GET_BUDDY",        "GET_FB_FRIENDS",  "SEND_AUDIO",
      "UPDATE_USER_COINS", "FORGOT_PASSWORD", "UPDATE_PHONE", "LEADERBOARD", "LOGOUT"};
  const int i = static_cast<int>(key);
  return i >= 0 && i < kApiKeyCount ? kNames[i] : "";
}

std::optional<Configuration::ApiKey> Configuration::KeyFromName(std::string_view name) {
  for (int i = 0; i < kApiKeyCount; ++i) {
    if (name == Name(static_cast<ApiKey>(i))) return static_cast<ApiKey>(i);
  }
  return std::nullopt;
}

std::string Configuration::ResourceFile(const std::string& resourcesFolder) {
  return resourcesFolder + "/Configuration/Configuration.json";
}

std::optional<nlohmann::json> Configuration::Read(const std::string& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<nlohmann::json> {
    if (error) *error = "the backend configuration " + file + " " + why;
    return std::nullopt;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // Exceptions are off for this parse, so bad text comes back as a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded()) return fail("is not valid JSON");
  if (!doc.is_object() || !doc.contains("API") || !doc["API"].is_object()) return fail("has no \"API\" object");
  for (const auto& [name, value] : doc["API"].items()) {
    if (!value.is_string()) return fail("holds a non-text value under \"API\" -> \"" + name + "\"");
  }
  if (!doc["API"].contains("DOMAIN")) return fail("has no \"API\" -> \"DOMAIN\"");
  return doc;
}

void Configuration::Awake() {
  Instance.Set(engine(), this);
  std::string error;
  if (auto doc = Read(ResourceFile(engine().application().resourcesPath.string()), &error)) {
    config_ = std::move(*doc);
    loaded_ = true;
  } else {
    engine().console().LogError("Configuration -> Awake -> " + error);
  }
}

void Configuration::OnDestroy() {
  ReleaseSingleInstance(Instance, this);
}

void Configuration::SetConfiguration(nlohmann::json configuration) {
  config_ = std::move(configuration);
  loaded_ = true;
}

// Checks the types again, because SetConfiguration accepts a document that Read has not seen.
std::string Configuration::Member(const std::string& name) const {
  auto api = config_.find("API");
  if (api == config_.end() || !api->is_object()) return {};
  auto member = api->find(name);
  return member != api->end() && member->is_string() ? member->get<std::string>() : std::string();
}

// The parts are joined without a separator, so any slash must be in the configured text: "host/"
// and "login" give "host/login".
std::string Configuration::GetApi(ApiKey apiKey) const { return Member("DOMAIN") + Member(Name(apiKey)); }

std::string Configuration::GetCampsitesApi(ApiKey apiKey) const { return Member(Name(apiKey)); }

}  // namespace qp
