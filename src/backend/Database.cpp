#include "backend/Database.h"

#include "backend/LocalStore.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"

namespace qp {

InstanceField<Database> Database::Instance;

// The order must follow Key. The names are also the storage keys, so renaming one loses sight of
// values already saved.
const char* Database::Name(Key key) {
  static constexpr const char* kNames[kKeyCount] = {
      "USER_SESSION_ID", "USER_TOKEN",      "USER_ID",         "USER_IMAGE",       "USER_NAME",
      "USER_EMAIL",      "DEVICE_TOKEN",    "XP_VALUE",        "XP_LEVEL",         "COIN",
      "IS_ALREADY_LOGIN", "IS_ALREADY_FACEBOOK_LOGIN", "PENDING_TIME", "MOBILE_WIN", "MOBILE_LOSS",
      "MULTIPLAYER_WIN", "MULTIPLAYER_LOSS", "IS_MANUAL_LOGIN", "GAME_ID",         "GAME_CODE",
      "ROOM_NAME",       "MOBILE_NUMBER"};
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? kNames[i] : "";
}

Database& Database::Ensure() {
  if (!Instance) {
    GameObject* object = GameObject::Create("Database");
    object->engine().DontDestroyOnLoad(object);
    // The return below relies on Awake having set Instance by the time AddComponent returns.
    object->AddComponent<Database>();
  }
  return *Instance;
}

void Database::Awake() { ClaimSingleInstance(Instance, this); }

void Database::OnDestroy() { ReleaseSingleInstance(Instance, this); }

std::string Database::GetString(Key key) const {
  if (key == Key::DEVICE_TOKEN) return {};
  return LocalStore::GetString(engine(), Name(key));
}

void Database::PutString(Key key, const std::string& value) { LocalStore::SetString(engine(), Name(key), value); }

bool Database::HasKey(Key key) const { return LocalStore::HasKey(engine(), Name(key)); }

}  // namespace qp
