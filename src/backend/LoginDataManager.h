#pragma once
// The remembered login, with which the login scene logs the player in again at every start: whether a
// login is remembered, how it was made, and its e-mail and password (for a guest, the generated e-mail
// and the name the backend gave it; for Facebook, nothing). Kept from start-up to the end of the run; a
// later instance removes itself. Every change is saved at once; the password and the e-mail (for a
// guest the secret half of its login) never reach a log.

#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

class LoginDataManager : public MonoBehaviour {
 public:
  enum class LoginType { EMAIL = 0, FACEBOOK = 1, GUEST = 2, NO_LOGIN = 3 };
  // "E", "F", "G", or "" for NO_LOGIN and anything else; back again, anything unknown is NO_LOGIN.
  static std::string TypeCode(LoginType type);
  static LoginType TypeFromCode(const std::string& code);

  static InstanceField<LoginDataManager> reference;

  static constexpr const char* isLoggedInKey = "PlayerLoggedIn";
  static constexpr const char* loginTypeKey = "PlayerLoginType";
  static constexpr const char* emailKey = "PlayerEmail";
  static constexpr const char* passwordKey = "PlayerPassword";

  void LoadLoginData();
  void SaveLoginData();
  void SetLoginDataEmail(const std::string& emailValue, const std::string& passwordValue);
  void SetLoginDataGuest(const std::string& emailValue, const std::string& passwordValue);
  void SetLoginDataFacebook();
  void SetLogout();
  bool LoginStatus() const { return isLoggedin; }
  LoginType GetLoginType() const { return currLoginType; }
  void GetLoginData(std::string& outEmail, std::string& outPassword) const;
  void InitialSetup();

 protected:
  void Awake() override;
  void Start() override { LoadLoginData(); }
  void OnDestroy() override;

 private:
  void Remember(bool loggedIn, LoginType type, const std::string& emailValue, const std::string& passwordValue);

  bool isLoggedin = false;
  LoginType currLoginType = LoginType::NO_LOGIN;
  std::string email;
  std::string password;
};

}  // namespace qp
