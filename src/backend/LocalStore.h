#pragma once
// The player's stored values by key, as every screen reads and writes them. Credentials never go to the
// plain preferences: the bearer token ("USER_TOKEN"), the session id ("USER_SESSION_ID"), the saved
// password ("PlayerPassword") and the account's e-mail address ("USER_EMAIL", "PlayerEmail": a guest's
// generated address is half of its login, a player's own is personal) live in the encrypted credential
// store and are handed to the console's log guard whenever they are loaded or stored, so no log line
// carries them. Everything else is a stored preference (PlayerPrefs), visible at once and written to
// disk when the preferences are saved.

#include <string>
#include <string_view>

namespace qp {

class Engine;

class LocalStore {
 public:
  // Kept in the encrypted store, and masked in every log line.
  static bool IsProtected(std::string_view key);

  static std::string GetString(Engine& engine, const std::string& key);
  static void SetString(Engine& engine, const std::string& key, const std::string& value);
  static bool HasKey(Engine& engine, const std::string& key);
};

}  // namespace qp
