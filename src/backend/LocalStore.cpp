#include "backend/LocalStore.h"

#include <array>

#include "backend/BackendServices.h"
#include "engine/Engine.h"

namespace qp {

namespace {
// Moving a key into or out of these lists changes where it is looked up; nothing here carries an
// already stored value across.
constexpr std::array<std::string_view, 3> kCredentials = {"USER_TOKEN", "USER_SESSION_ID", "PlayerPassword"};
constexpr std::array<std::string_view, 2> kAccountAddresses = {"USER_EMAIL", "PlayerEmail"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (std::string_view k : keys) {
    if (k == key) return true;
  }
  return false;
}
}  // namespace

bool LocalStore::IsProtected(std::string_view key) { return OneOf(kCredentials, key) || OneOf(kAccountAddresses, key); }

std::string LocalStore::GetString(Engine& engine, const std::string& key) {
  if (IsProtected(key)) return backend::SecureStoreOf(engine).Get(key).value_or("");
  return engine.prefs().GetString(key);
}

void LocalStore::SetString(Engine& engine, const std::string& key, const std::string& value) {
  if (!IsProtected(key)) {
    engine.prefs().SetString(key, value);
    return;
  }
  SecureStore& store = backend::SecureStoreOf(engine);
  // A value that is replaced stays masked for the rest of the run (the server may still honour it); a
  // cleared credential is no longer looked for, while an address stays masked (its account outlives a
  // logout).
  LogGuard& guard = engine.console().guard();
  if (!value.empty()) {
    guard.AddSecret(value);
  } else if (OneOf(kCredentials, key)) {
    guard.RemoveSecret(store.Get(key).value_or(""));
  }
  if (!store.Set(key, value) && store.persistent()) {
    engine.console().LogError("LocalStore -> SetString -> the credential store could not be written; " + key +
                              " is kept for this run only");
  }
}

bool LocalStore::HasKey(Engine& engine, const std::string& key) {
  if (IsProtected(key)) return backend::SecureStoreOf(engine).Has(key);
  return engine.prefs().HasKey(key);
}

}  // namespace qp
