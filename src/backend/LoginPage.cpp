#include "backend/LoginPage.h"

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Database.h"
#include "backend/ErrorCode.h"
#include "backend/LoginDataManager.h"
#include "backend/OfflineSession.h"
#include "backend/Validate.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "platform/device/Device.h"
#include "shell/GLog.h"
#include "shell/Loading.h"
#include "shell/PopupManager.h"
#include "shell/SceneManagement.h"
#include "shell/SoundManager.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;

namespace page {

// Without a Device service the network counts as reachable, and the request itself has to find
// out.
bool NetworkReachable(Engine& engine) {
  Device* device = engine.services().Get<Device>();
  return !device || device->IsNetworkReachable();
}

// Prefers the transition of SceneManagement, and loads the scene directly when no instance exists.
void LoadMainMenu(Engine& engine) {
  if (SceneManagement::Instance) {
    SceneManagement::Instance->TransitToMenuScene();
  } else {
    engine.sceneManager().LoadScene(kMainMenuScene);
  }
}

// Writes the trimmed text back, so the field shows exactly what is checked and sent. A missing
// field reads as empty, which LoginValidation refuses.
std::string TrimField(InputField* field) {
  if (!field) return {};
  std::string trimmed = Validate::Trim(field->text());
  field->set_text(trimmed);
  return trimmed;
}

// Reports the first failing check only, so callers list them by priority: with e-mail and password
// both empty, only the e-mail alert appears. The conditions are all evaluated while the list is
// built, so none may depend on an earlier one having passed.
bool Refuse(std::initializer_list<Check> checks) {
  for (const Check& check : checks) {
    if (check.fails) {
      GLog::Log(check.log);
      Alert(check.alert);
      return true;
    }
  }
  return false;
}

// The text is moved into the returned handler, because the handler runs after this function has
// returned.
GWebUtility::Web::Fail FailWithAlert(std::string alert) {
  return [alert = std::move(alert)](Web& web, const Response& response) {
    HideLoading();
    GLog::Log("Failure................" + response.GetText());
    Alert(alert);
    web.Close();
  };
}

}  // namespace page

InstanceField<LoginPage> LoginPage::reference;

void LoginPage::Awake() { ClaimSingleInstance(reference, this); }

void LoginPage::OnDestroy() { ReleaseSingleInstance(reference, this); }

void LoginPage::Start() { LoginOrOfferOffline(); }

void LoginPage::LoginOrOfferOffline() {
  if (offlinePanel) offlinePanel->SetActive(false);
  if (!page::NetworkReachable(engine())) {
    page::Alert("noInternet");
    OfferOffline();
    return;
  }
  LoginRemembered();
}

void LoginPage::LoginRemembered() {
  LoginDataManager* remembered = LoginDataManager::reference;
  const bool loggedIn = remembered && remembered->LoginStatus();
  engine().console().Log(std::string("Is already logged in status - ") + (loggedIn ? "True" : "False"));
  if (!loggedIn) return;
  std::string rememberedEmail, rememberedPassword;
  remembered->GetLoginData(rememberedEmail, rememberedPassword);
  switch (remembered->GetLoginType()) {
    case LoginDataManager::LoginType::GUEST:
      engine().console().Log("Auto login guest");
      AutoLogin(rememberedEmail, rememberedPassword);
      break;
    case LoginDataManager::LoginType::FACEBOOK:
      engine().console().Log("Auto login facebook");
      if (facebookLogin) facebookLogin();
      break;
    case LoginDataManager::LoginType::EMAIL:
      engine().console().Log("Auto login email");
      AutoLogin(rememberedEmail, rememberedPassword);
      break;
    case LoginDataManager::LoginType::NO_LOGIN:
      break;
  }
}

void LoginPage::AutoLogin(const std::string& emailID, const std::string& passwordID) {
  // Passes false for remember: the credentials came from LoginDataManager, and saving them again
  // would turn a remembered guest into an e-mail login.
  SendLogin(emailID, passwordID, false);
}

void LoginPage::SendLogin(const std::string& emailText, const std::string& passwordText, bool remember) {
  page::ShowLoading();
  Ref<LoginPage> self(this);
  api::LoginEmail(emailText, passwordText)
      ->SetOnSuccessDelegate([self, emailText, passwordText, remember](Web& web, const Response& response) {
        GLog::Log("Success................");
        // A refused login is remembered too: it is tried again at the next start, until a login succeeds
        // or the player logs out.
        if (remember && LoginDataManager::reference) {
          LoginDataManager::reference->SetLoginDataEmail(emailText, passwordText);
        }
        if (self) {
          self->CheckResponse(response);
          self->NullifyAllText();
        }
        web.Close();
      })
      .SetOnFailureDelegate(FailOrOfferOffline("Login Failure"))
      .Connect(false);
}

void LoginPage::LoginValidation() {
  page::ClickSound();
  if (!page::NetworkReachable(engine())) {
    page::Alert("noInternet");
    return;
  }
  const std::string emailText = page::TrimField(email.get());
  const std::string passwordText = page::TrimField(password.get());
  if (page::Refuse({
          {emailText.empty(), "email not null", "Please Enter Your Email Id"},
          {Validate::ValidateEmail(emailText) == Validate::ErrorCode::INVALID, "email incorrect",
           "Please Enter Valid Email Id"},
          {passwordText.empty(), "password not null", "Please Enter Password"},
      })) {
    return;
  }
  SendLogin(emailText, passwordText, true);
}

void LoginPage::CheckResponse(const Response& response) {
  const Answer answer = Answer::Parse(response.GetText());
  GLog::Log(answer.status());
  if (answer.status() == ErrorCode::SUCCESS_CODE) {
    GLog::Log("Success..............");
    Database& db = Database::Ensure();
    db.PutString(Database::Key::IS_ALREADY_LOGIN, "1");
    db.PutString(Database::Key::IS_MANUAL_LOGIN, "1");
    api::StoreAccountRecord(answer, api::RecordVariant::EmailOrGuest);
    OfflineSession::End(engine());
    page::LoadMainMenu(engine());
  } else {
    GLog::Log("Failure..............");
    page::HideLoading();
    page::Alert("Login Failure");
  }
}

void LoginPage::GuestLoginAPIButtonClick() {
  page::ClickSound();
  page::ShowLoading();
  Ref<LoginPage> self(this);
  api::GuestLogin()
      ->SetOnSuccessDelegate([self](Web& web, const Response& response) {
        const Answer answer = Answer::Parse(response.GetText());
        const std::string guestEmail = answer.Text({"result", 0, "email"});
        const std::string guestName = answer.Text({"result", 0, "name"});
        // The e-mail is half of the guest's login: remembered (and so masked in the logs) before it is
        // logged.
        if (LoginDataManager::reference) LoginDataManager::reference->SetLoginDataGuest(guestEmail, guestName);
        GLog::Log("Success................");
        GLog::Log("Guest Email : " + guestEmail);
        if (self) self->CheckResponse(response);
        web.Close();
      })
      .SetOnFailureDelegate(FailOrOfferOffline("Guest Login Failure"))
      .Connect(false);
}

// Start uses the same callback for a remembered Facebook login; while none is set, the button does
// nothing.
void LoginPage::FacebookLoginButtonClick() {
  if (facebookLogin) facebookLogin();
}

void LoginPage::GoogleLoginButtonClick() {
  if (googleSignIn) googleSignIn();
}

void LoginPage::ShowForgotPasswordPopup() {
  // Clears an address left from an earlier opening before the panel appears.
  if (resetEmailField) resetEmailField->set_text("");
  if (forgotPasswordPanel) forgotPasswordPanel->SetActive(true);
}

void LoginPage::CloseForgotPasswordPopup() {
  if (forgotPasswordPanel) forgotPasswordPanel->SetActive(false);
}

// A refused address leaves the panel open for correction. Otherwise the panel closes as soon as
// the request is sent, and the outcome arrives later as an alert.
void LoginPage::ResetPasswordButton() {
  const std::string resetEmail = page::TrimField(resetEmailField.get());
  if (page::Refuse({{Validate::ValidateEmail(resetEmail) == Validate::ErrorCode::INVALID, "reset email incorrect",
                     "Please Enter Valid Email ID"}})) {
    return;
  }
  ForgotPassword(resetEmail);
  CloseForgotPasswordPopup();
}

void LoginPage::ForgotPassword(const std::string& emailText) {
  page::ShowLoading();
  // The callbacks touch no member of the page, so unlike SendLogin they need no Ref to it.
  api::ForgotPassword(emailText)
      ->SetOnSuccessDelegate([](Web& web, const Response& response) {
        GLog::Log("Success................" + response.GetText());
        page::Alert("Password reset link sent to your email id");
        page::HideLoading();
        web.Close();
      })
      .SetOnFailureDelegate(page::FailWithAlert("Failed to send reset password link"))
      .Connect(false);
}

void LoginPage::ShowSignUpPanel() {
  page::ClickSound();
  if (signUpPanel) signUpPanel->SetActive(true);
}

void LoginPage::CloseSignUpPanel() {
  page::ClickSound();
  if (signUpPanel) signUpPanel->SetActive(false);
}

Web::Fail LoginPage::FailOrOfferOffline(std::string alert) {
  Ref<LoginPage> self(this);
  Web::Fail fail = page::FailWithAlert(alert);
  return [self, fail](Web& web, const Response& response) {
    if (!self || !OfflineSession::Unreachable(response)) {
      fail(web, response);
      return;
    }
    GLog::Log("Failure................ the server cannot be reached: " + response.GetError());
    web.Close();
    self->OfferOffline();
  };
}

void LoginPage::OfferOffline() {
  page::HideLoading();
  if (offlinePanel) offlinePanel->SetActive(true);
}

void LoginPage::PlayOfflineButton() {
  page::ClickSound();
  GLog::Log("Playing offline: the server cannot be reached");
  OfflineSession::Begin(engine());
  if (offlinePanel) offlinePanel->SetActive(false);
  page::LoadMainMenu(engine());
}

void LoginPage::TryAgainButton() {
  page::ClickSound();
  LoginOrOfferOffline();
}

// SendLogin calls this after an accepted and a refused answer alike, so a refused password has to
// be typed again.
void LoginPage::NullifyAllText() {
  if (email) email->set_text("");
  if (password) password->set_text("");
}

}  // namespace qp
