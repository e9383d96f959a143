#pragma once
// The login scene's page: log in by e-mail and password, play as a guest, ask for a password reset, and,
// at the start of the scene, log a remembered player in again (a guest through LOGIN with its stored
// e-mail and name). A successful login stores the account record and loads the main-menu scene; the
// loading overlay stays up across the change. The remembered login must be loaded (LoginDataManager)
// before this page starts. When the backend cannot be reached, the page offers to go on offline
// (OfflineSession) or to try the login again.

#include <functional>
#include <initializer_list>
#include <string>

#include "backend/Web.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/ui/InputField.h"
#include "shell/ShellCalls.h"

namespace qp {

class LoginPage : public MonoBehaviour {
 public:
  static InstanceField<LoginPage> reference;

  Ref<InputField> email;
  Ref<InputField> password;
  Ref<GameObject> forgotPasswordPanel;
  Ref<InputField> resetEmailField;
  Ref<GameObject> signUpPanel;
  Ref<GameObject> offlinePanel;

  // The Facebook login and the games-services sign-in hook in here; the remembered Facebook player is
  // logged in through `facebookLogin`.
  std::function<void()> facebookLogin;
  std::function<void()> googleSignIn;

  // Buttons.
  void LoginValidation();
  void GuestLoginAPIButtonClick();
  void FacebookLoginButtonClick();
  void GoogleLoginButtonClick();
  void ShowForgotPasswordPopup();
  void CloseForgotPasswordPopup();
  void ResetPasswordButton();
  void ShowSignUpPanel();
  void CloseSignUpPanel();
  void PlayOfflineButton();
  void TryAgainButton();
  // The backend did not answer: the choice to play offline or to try again.
  void OfferOffline();

  void AutoLogin(const std::string& emailID, const std::string& passwordID);
  void ForgotPassword(const std::string& emailText);
  void CheckResponse(const GWebUtility::Response& response);
  void NullifyAllText();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // LOGIN with an e-mail and password; with `remember`, the login is remembered as soon as any answer
  // arrives, before its status is looked at.
  void SendLogin(const std::string& emailText, const std::string& passwordText, bool remember);
  // Logs the remembered player in again, if there is one.
  void LoginRemembered();
  // Without a network, says so and offers to play offline; else logs the remembered player in again.
  void LoginOrOfferOffline();
  // A login call's failure: the offer to play offline when the backend was not reached, else `alert`.
  GWebUtility::Web::Fail FailOrOfferOffline(std::string alert);
};

// Shared by the login and sign-up pages.
namespace page {
using shell::Alert;
using shell::ClickSound;
using shell::HideLoading;
using shell::ShowLoading;
bool NetworkReachable(Engine& engine);
void LoadMainMenu(Engine& engine);
// Trims a field's text and writes it back; returns the trimmed text.
std::string TrimField(InputField* field);
// A check of the typed texts: when it fails, its log line goes to the game log and its alert is shown.
struct Check {
  bool fails;
  const char* log;
  const char* alert;
};
// Reports the first failing check; true when one failed.
bool Refuse(std::initializer_list<Check> checks);
// The failure callback of the account calls: hides the overlay, logs "Failure................" and the
// answer, shows `alert` and closes the request.
GWebUtility::Web::Fail FailWithAlert(std::string alert);
}  // namespace page

}  // namespace qp
