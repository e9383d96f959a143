#include "backend/LoginDataManager.h"

#include "backend/LocalStore.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"

namespace qp {

InstanceField<LoginDataManager> LoginDataManager::reference;

std::string LoginDataManager::TypeCode(LoginType type) {
  switch (type) {
    case LoginType::EMAIL:
      return "E";
    case LoginType::FACEBOOK:
      return "F";
    case LoginType::GUEST:
      return "G";
    case LoginType::NO_LOGIN:
      break;
  }
  return "";
}

LoginDataManager::LoginType LoginDataManager::TypeFromCode(const std::string& code) {
  if (code == "E") return LoginType::EMAIL;
  if (code == "F") return LoginType::FACEBOOK;
  if (code == "G") return LoginType::GUEST;
  return LoginType::NO_LOGIN;
}

void LoginDataManager::Awake() {
  // A duplicate stops here, so its object is not marked to outlive scene loads.
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
}

void LoginDataManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void LoginDataManager::LoadLoginData() {
  engine().console().Log("Loading Login Data");
  PlayerPrefs& prefs = engine().prefs();
  if (prefs.HasKey(isLoggedInKey)) isLoggedin = prefs.GetInt(isLoggedInKey) == 1;
  if (!isLoggedin) return;
  if (LocalStore::HasKey(engine(), emailKey)) email = LocalStore::GetString(engine(), emailKey);
  if (LocalStore::HasKey(engine(), passwordKey)) password = LocalStore::GetString(engine(), passwordKey);
  if (prefs.HasKey(loginTypeKey)) currLoginType = TypeFromCode(prefs.GetString(loginTypeKey));
}

// Empty values are written too, so a logout overwrites the stored e-mail and password, and the
// empty password makes LocalStore drop the old one from the log guard.
void LoginDataManager::SaveLoginData() {
  PlayerPrefs& prefs = engine().prefs();
  prefs.SetInt(isLoggedInKey, isLoggedin ? 1 : 0);
  LocalStore::SetString(engine(), emailKey, email);
  LocalStore::SetString(engine(), passwordKey, password);
  prefs.SetString(loginTypeKey, TypeCode(currLoginType));
  prefs.Save();
}

void LoginDataManager::Remember(bool loggedIn, LoginType type, const std::string& emailValue,
                                const std::string& passwordValue) {
  isLoggedin = loggedIn;
  currLoginType = type;
  email = emailValue;
  password = passwordValue;
  SaveLoginData();
}

void LoginDataManager::SetLoginDataEmail(const std::string& emailValue, const std::string& passwordValue) {
  Remember(true, LoginType::EMAIL, emailValue, passwordValue);
}

void LoginDataManager::SetLoginDataGuest(const std::string& emailValue, const std::string& passwordValue) {
  Remember(true, LoginType::GUEST, emailValue, passwordValue);
}

// No credentials are kept, because LoginPage::Start repeats this login through its facebookLogin
// callback instead of sending them.
void LoginDataManager::SetLoginDataFacebook() { Remember(true, LoginType::FACEBOOK, "", ""); }

void LoginDataManager::SetLogout() { Remember(false, LoginType::NO_LOGIN, "", ""); }

void LoginDataManager::GetLoginData(std::string& outEmail, std::string& outPassword) const {
  outEmail = email;
  outPassword = password;
}

// Resets the fields in memory only. The stored login stays, and LoadLoginData would bring it back;
// SetLogout is what overwrites it.
void LoginDataManager::InitialSetup() {
  isLoggedin = false;
  currLoginType = LoginType::NO_LOGIN;
  email.clear();
  password.clear();
}

}  // namespace qp
