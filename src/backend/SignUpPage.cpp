#include "backend/SignUpPage.h"

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Database.h"
#include "backend/ErrorCode.h"
#include "backend/LoginDataManager.h"
#include "backend/LoginPage.h"
#include "backend/Validate.h"
#include "engine/SingleInstance.h"
#include "shell/GLog.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;

InstanceField<SignUpPage> SignUpPage::reference;

void SignUpPage::Awake() { ClaimSingleInstance(reference, this); }

void SignUpPage::OnDestroy() { ReleaseSingleInstance(reference, this); }

void SignUpPage::SignUpValidation() {
  page::ClickSound();
  if (!page::NetworkReachable(engine())) {
    page::Alert("noInternet");
    return;
  }
  // TrimField also writes the trimmed text back, so what CheckResponse later remembers has no
  // outer white space, like what is sent.
  const std::string nameText = page::TrimField(userName.get());
  const std::string emailText = page::TrimField(email.get());
  const std::string passwordText = page::TrimField(password.get());
  const std::string confirmText = page::TrimField(confirmPassword.get());

  // The order decides which alert is seen, as only the first failure is reported. An empty e-mail
  // also fails ValidateEmail, but the player is asked to enter one because that check stands
  // first.
  if (page::Refuse({
          {nameText.empty(), "The user name not null", "Please Enter User Name"},
          {emailText.empty(), "email not null", "Please Enter Your Email Id"},
          {Validate::ValidateEmail(emailText) == Validate::ErrorCode::INVALID, "email incorrect",
           "Please Enter Valid Email Id"},
          {passwordText.empty(), "password not null", "Please Enter Password"},
          {confirmText.empty(), "password not null", "Please Enter Confirm Password"},
          {passwordText != confirmText, "password and confirm password not match",
           "Confirm Password and Password should be same"},
      })) {
    return;
  }

  page::ShowLoading();
  // The request lives on its own object and can finish after this page is gone. The Ref then tests
  // false, the answer is ignored, and the request is still closed.
  Ref<SignUpPage> self(this);
  api::SignUpEmail(nameText, emailText, passwordText)
      ->SetOnSuccessDelegate([self](Web& web, const Response& response) {
        GLog::Log("Success................");
        if (self) self->CheckResponse(response);
        web.Close();
      })
      .SetOnFailureDelegate(page::FailWithAlert("registrationError"))
      .Connect(false);
}

// Reached when the transfer itself succeeded, which does not yet mean an account was made: the
// status in the answer's body decides. Each branch hides the overlay, so a new branch must do that
// too.
void SignUpPage::CheckResponse(const Response& response) {
  const Answer answer = Answer::Parse(response.GetText());
  GLog::Log(answer.status());
  if (answer.status() == ErrorCode::SUCCESS_CODE) {
    GLog::Log("Success..............");
    page::HideLoading();
    if (LoginDataManager::reference) {
      LoginDataManager::reference->SetLoginDataEmail(email ? email->text() : "", password ? password->text() : "");
    }
    Database& db = Database::Ensure();
    db.PutString(Database::Key::IS_ALREADY_LOGIN, "1");
    db.PutString(Database::Key::IS_MANUAL_LOGIN, "1");
    // Must stay after SetLoginDataEmail, which reads the same fields; cleared earlier, an empty
    // login would be remembered.
    NullifyAllText();
    // Stored before the scene change is requested, so that the record is in place for the main
    // menu.
    api::StoreAccountRecord(answer, api::RecordVariant::SignUp);
    page::LoadMainMenu(engine());
  } else if (answer.status() == ErrorCode::EMAIL_ALREADY_REGISTERED) {
    GLog::Log("Email Already Exist..............");
    page::HideLoading();
    page::Alert("emailExist");
  } else {
    GLog::Log("Failure..............");
    page::HideLoading();
    page::Alert("registrationError");
  }
}

void SignUpPage::NullifyAllText() {
  for (InputField* field : {userName.get(), email.get(), password.get(), confirmPassword.get()}) {
    if (field) field->set_text("");
  }
}

}  // namespace qp
