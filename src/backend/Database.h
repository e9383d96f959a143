#pragma once
// The player's local store as every screen sees it: the account, session, coins, statistics and game
// values under fixed keys, each a text stored under the key's name ("USER_TOKEN"). The token and the
// session id are credentials, kept encrypted and out of every log (LocalStore). Database holds no state
// of its own: what is written is read back at once, by any instance, and survives restarts. A single
// instance (Database::Instance); a later one removes itself.

#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

class Database : public MonoBehaviour {
 public:
  enum class Key {
    USER_SESSION_ID = 0,
    USER_TOKEN = 1,
    USER_ID = 2,
    USER_IMAGE = 3,
    USER_NAME = 4,
    USER_EMAIL = 5,
    DEVICE_TOKEN = 6,
    XP_VALUE = 7,
    XP_LEVEL = 8,
    COIN = 9,
    IS_ALREADY_LOGIN = 10,
    IS_ALREADY_FACEBOOK_LOGIN = 11,
    PENDING_TIME = 12,
    MOBILE_WIN = 13,
    MOBILE_LOSS = 14,
    MULTIPLAYER_WIN = 15,
    MULTIPLAYER_LOSS = 16,
    IS_MANUAL_LOGIN = 17,
    GAME_ID = 18,
    GAME_CODE = 19,
    ROOM_NAME = 20,
    MOBILE_NUMBER = 21,
  };
  static constexpr int kKeyCount = 22;
  static const char* Name(Key key);

  static InstanceField<Database> Instance;
  // The instance, made on a kept object "Database" when there is none yet.
  static Database& Ensure();

  // The stored text, or "" when the key was never written. DEVICE_TOKEN is always "".
  std::string GetString(Key key) const;
  void PutString(Key key, const std::string& value);
  bool HasKey(Key key) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace qp
