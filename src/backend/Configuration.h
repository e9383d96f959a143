#pragma once
// Where the backend lives: the configuration resource "Configuration/Configuration" (the file
// resources/Configuration/Configuration.json), one object whose member "API" holds "DOMAIN", the
// backend's base URL, and one path per call named like the ApiKey value. It is read once, when the
// component is made; a missing or malformed resource is reported then, once, naming the file, and every
// URL of the run is empty (so every call fails rather than going somewhere else).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

class Configuration : public MonoBehaviour {
 public:
  enum class ApiKey {
    SIGN_UP = 0,
    LOGIN = 1,
    GUEST_LOGIN = 2,
    UPDATE_BONUS = 3,
    GET_USER_STATS = 4,
    SAVE_AI_GAME = 5,
    CONNECT_FB = 6,
    REQUEST_BUDDY = 7,
    ACCEPT_BUDDY = 8,
    GET_BUDDY = 9,
    GET_FB_FRIENDS = 10,
    SEND_AUDIO = 11,
    UPDATE_USER_COINS = 12,
    FORGOT_PASSWORD = 13,
    UPDATE_PHONE = 14,
    LEADERBOARD = 15,
    LOGOUT = 16,
  };
  static constexpr int kApiKeyCount = 17;
  static const char* Name(ApiKey key);
  // The call of a catalogue name ("SAVE_AI_GAME"), or nothing.
  static std::optional<ApiKey> KeyFromName(std::string_view name);

  // The most recently made configuration.
  static InstanceField<Configuration> Instance;

  // Reads and checks a configuration file: an object with an "API" object of texts. Null, with the
  // reason (naming the file) in `error`, otherwise. The game's start-up uses it to refuse a bad file.
  static std::optional<nlohmann::json> Read(const std::string& file, std::string* error);
  static std::string ResourceFile(const std::string& resourcesFolder);

  // "API" -> "DOMAIN" followed directly by "API" -> the call's path; a missing member reads as "".
  std::string GetApi(ApiKey apiKey) const;
  // "API" -> the call's member alone, for entries that hold a whole URL.
  std::string GetCampsitesApi(ApiKey apiKey) const;
  bool isLoaded() const { return loaded_; }

  // Replaces the parsed resource (tests point the calls at a server of their own).
  void SetConfiguration(nlohmann::json configuration);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::string Member(const std::string& name) const;
  nlohmann::json config_;
  bool loaded_ = false;
};

}  // namespace qp
