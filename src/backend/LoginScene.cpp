#include "backend/LoginScene.h"

#include "backend/Configuration.h"
#include "backend/Database.h"
#include "backend/FacebookController.h"
#include "backend/GPlayServicesManager.h"
#include "backend/LoginDataManager.h"
#include "backend/LoginPage.h"
#include "backend/OfflineSession.h"
#include "backend/SignUpPage.h"
#include "backend/Validate.h"
#include "engine/Engine.h"
#include "shell/Call.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

using widgets::Label;
using widgets::Panel;
using widgets::TextButton;

// Both are in canvas units. The inset is the side margin inside a card, so a card 920 wide leaves
// 920 - 2 * 60 = 800 for its fields.
constexpr float kFieldHeight = 110;
constexpr float kInset = 60;

// The long-lived backend objects, once per run.
void EnsureKeptObjects(Engine& engine) {
  if (!Configuration::Instance) {
    GameObject* object = GameObject::Create("Configuration");
    engine.DontDestroyOnLoad(object);
    object->AddComponent<Configuration>();
  }
  Database::Ensure();
  GPlayServicesManager::Ensure(engine);
  FacebookController::Ensure(engine);
  if (!LoginDataManager::reference) {
    // Made before the page, so it has loaded the remembered login when the page starts.
    GameObject* object = GameObject::Create("LoginDataManager");
    object->AddComponent<LoginDataManager>();
  }
}

template <class T>
void OnClick(Button* button, Ref<T> target, void (T::*operation)()) {
  button->onClick.AddListener(widgets::Call(target, operation));
}

// Anchors the object to the middle of its parent, with y as the offset from there, and gives it
// this size. This replaces the rectangle the widget was created with, which is why callers pass 0,
// 0 as the position there. Returning the object lets the call wrap a widget's creation.
GameObject* Centred(GameObject* object, float y, Vector2 size) {
  object->rectTransform()->Place({0.5f, 0.5f}, {0, y}, size);
  return object;
}

// Takes the login page as well as the canvas because the way back belongs to that page: BACK TO
// LOG IN calls CloseSignUpPanel on it, while SIGN UP calls the panel's own SignUpPage.
void BuildSignUpPanel(Transform* canvas, LoginPage* login) {
  GameObject* panel = widgets::FullPanel(canvas, "SignUpPanel", theme::kBackground);
  panel->SetActive(false);
  Centred(Label(panel->transform(), "Title", "Create an account", {0, 0, 1000, 120}, theme::kTitleSize,
                theme::kTextOnDark, TextAnchor::MiddleCenter, true)->gameObject(),
          760, {1000, 120});

  // Positions in the card count upwards from its lower edge, so the rows go down in y. The top
  // field ends at 1010 + 110 = 1120, which leaves 60 under the card's edge at 1180, and the fields
  // follow in steps of 140: 110 of height and a gap of 30.
  const float width = 920, height = 1180;
  GameObject* card = Centred(Panel(panel->transform(), "Card", {0, 0, width, height}), -60, {width, height});
  const float field = width - 2 * kInset;
  // The page component sits on the full panel, not on the card, and its four fields must all be
  // assigned here, since SignUpValidation reads each of them.
  auto* page = panel->AddComponent<SignUpPage>();
  panel->AddComponent<Validate>();
  page->userName = widgets::Input(card->transform(), "UserName", "User name", {kInset, 1010, field, kFieldHeight});
  page->email = widgets::Input(card->transform(), "Email", "E-mail", {kInset, 870, field, kFieldHeight},
                      InputField::ContentType::EmailAddress);
  page->password = widgets::Input(card->transform(), "Password", "Password", {kInset, 730, field, kFieldHeight},
                         InputField::ContentType::Password);
  page->confirmPassword = widgets::Input(card->transform(), "ConfirmPassword", "Confirm password",
                                {kInset, 590, field, kFieldHeight}, InputField::ContentType::Password);
  OnClick<SignUpPage>(TextButton(card->transform(), "SignUpButton", "SIGN UP", {kInset, 400, field, theme::kButtonHeight}),
                      page, &SignUpPage::SignUpValidation);
  OnClick<LoginPage>(TextButton(card->transform(), "BackButton", "BACK TO LOG IN", {kInset, 240, field, theme::kButtonHeight},
                                theme::kPanelDark, theme::kTextOnDark),
                     login, &LoginPage::CloseSignUpPanel);
  Label(card->transform(), "Hint", "Your e-mail and password log you in on any device.", {kInset, 80, field, 100},
        theme::kSmallSize, theme::kTextMuted);
  // From here on the login page can show and hide the screen; it is the only link between the two.
  login->signUpPanel = panel;
}

void BuildForgotPasswordPanel(Transform* canvas, LoginPage* login) {
  GameObject* panel = widgets::FullPanel(canvas, "ForgotPasswordPanel", theme::kShade);
  panel->SetActive(false);
  const float width = 880, height = 640;
  GameObject* card = Centred(Panel(panel->transform(), "Card", {0, 0, width, height}), 0, {width, height});
  const float field = width - 2 * kInset;
  Label(card->transform(), "Heading", "Reset your password", {kInset, 520, field, 80}, theme::kHeadingSize, theme::kText,
        TextAnchor::MiddleCenter, true);
  Label(card->transform(), "Hint", "We will send a reset link to your e-mail.", {kInset, 440, field, 60},
        theme::kSmallSize, theme::kTextMuted);
  login->resetEmailField = widgets::Input(card->transform(), "ResetEmail", "E-mail", {kInset, 280, field, kFieldHeight},
                                 InputField::ContentType::EmailAddress);
  // Two equal buttons share the row with a gap of 40. The field width is 880 - 120 = 760, so each
  // is (760 - 40) / 2 = 360 wide. The second starts at 60 + 360 + 40 = 460 and ends at 820,
  // exactly one inset from the card's right edge.
  const float half = (field - 40) / 2;
  OnClick<LoginPage>(TextButton(card->transform(), "CloseButton", "CANCEL", {kInset, 80, half, theme::kButtonHeight},
                                theme::kPanelDark, theme::kTextOnDark),
                     login, &LoginPage::CloseForgotPasswordPopup);
  OnClick<LoginPage>(TextButton(card->transform(), "ResetButton", "SEND LINK", {kInset + half + 40, 80, half, theme::kButtonHeight}),
                     login, &LoginPage::ResetPasswordButton);
  login->forgotPasswordPanel = panel;
}

// The offer made when the backend does not answer: play offline on this device, or try again.
void BuildOfflinePanel(Transform* canvas, LoginPage* login) {
  GameObject* panel = widgets::FullPanel(canvas, "OfflinePanel", theme::kShade);
  panel->SetActive(false);
  const float width = 920, height = 760;
  GameObject* card = Centred(Panel(panel->transform(), "Card", {0, 0, width, height}), 0, {width, height});
  const float field = width - 2 * kInset;
  Label(card->transform(), "Heading", OfflineSession::kPanelHeading, {kInset, 630, field, 90}, theme::kHeadingSize,
        theme::kText, TextAnchor::MiddleCenter, true);
  Text* body = Label(card->transform(), "Body", OfflineSession::kPanelText, {kInset, 370, field, 240}, theme::kBodySize,
                     theme::kTextMuted);
  body->bestFit = true;
  OnClick<LoginPage>(TextButton(card->transform(), "PlayOfflineButton", "PLAY OFFLINE",
                                {kInset, 210, field, theme::kButtonHeight}),
                     login, &LoginPage::PlayOfflineButton);
  OnClick<LoginPage>(TextButton(card->transform(), "TryAgainButton", "TRY AGAIN", {kInset, 60, field, theme::kButtonHeight},
                                theme::kPanelDark, theme::kTextOnDark),
                     login, &LoginPage::TryAgainButton);
  login->offlinePanel = panel;
}

}  // namespace

void BuildLoginScene(Engine& engine) {
  EnsureKeptObjects(engine);

  GameObject* canvas = widgets::Canvas("LoginCanvas");
  Transform* root = canvas->transform();
  widgets::FullPanel(root, "Background", theme::kBackground);
  Centred(Label(root, "Title", "Quillop", {0, 0, 1000, 200}, 120, theme::kTextOnDark, TextAnchor::MiddleCenter, true)
              ->gameObject(),
          760, {1000, 200});
  Centred(Label(root, "Tagline", "Ludo with friends", {0, 0, 1000, 80}, theme::kHeadingSize, theme::kPrimary)->gameObject(),
          620, {1000, 80});

  const float width = 920, height = 1000;
  GameObject* panel = Centred(Panel(root, "LoginPanel", {0, 0, width, height}), -50, {width, height});
  const float field = width - 2 * kInset;
  auto* page = panel->AddComponent<LoginPage>();
  panel->AddComponent<Validate>();
  Transform* form = panel->transform();
  Label(form, "Heading", "Log in", {kInset, 870, field, 90}, theme::kHeadingSize, theme::kText, TextAnchor::MiddleCenter,
        true);
  page->email = widgets::Input(form, "Email", "E-mail", {kInset, 730, field, kFieldHeight}, InputField::ContentType::EmailAddress);
  page->password = widgets::Input(form, "Password", "Password", {kInset, 590, field, kFieldHeight}, InputField::ContentType::Password);
  OnClick<LoginPage>(TextButton(form, "ForgotPasswordButton", "Forgot password?", {width - kInset - 420, 500, 420, 70},
                                theme::kPanel, theme::kSecondary, theme::kSmallSize),
                     page, &LoginPage::ShowForgotPasswordPopup);
  OnClick<LoginPage>(TextButton(form, "LoginButton", "LOG IN", {kInset, 350, field, theme::kButtonHeight}), page,
                     &LoginPage::LoginValidation);
  OnClick<LoginPage>(TextButton(form, "GuestButton", "PLAY AS GUEST", {kInset, 200, field, theme::kButtonHeight},
                                theme::kSecondary, theme::kTextOnDark),
                     page, &LoginPage::GuestLoginAPIButtonClick);
  OnClick<LoginPage>(TextButton(form, "SignUpButton", "CREATE AN ACCOUNT", {kInset, 50, field, theme::kButtonHeight},
                                theme::kPanelDark, theme::kTextOnDark),
                     page, &LoginPage::ShowSignUpPanel);

  // The social login: the remembered social player comes back through it too.
  Button* social = TextButton(root, "FacebookButton", "f   LOG IN WITH FACEBOOK", {0, 0, width, theme::kButtonHeight},
                              theme::kSecondary, theme::kTextOnDark);
  Centred(social->gameObject(), -640, {width, theme::kButtonHeight});
  page->facebookLogin = [] {
    if (FacebookController::Instance) FacebookController::Instance->FBLogin();
  };
  OnClick<LoginPage>(social, page, &LoginPage::FacebookLoginButtonClick);

  // The games-service sign-in: the service only, never the game's own login.
  Button* games = TextButton(root, "GamesSignInButton", "\u25B6  SIGN IN TO GAMES", {0, 0, width, theme::kButtonHeight},
                             theme::kPanelDark, theme::kTextOnDark);
  Centred(games->gameObject(), -790, {width, theme::kButtonHeight});
  Ref<Text> gamesText(widgets::ButtonLabel(games));
  page->googleSignIn = [gamesText] {
    page::ClickSound();
    if (!GPlayServicesManager::reference) return;
    GPlayServicesManager::reference->SignIn(true, [gamesText](bool signedIn) {
      if (gamesText) gamesText->text = signedIn ? "\u2714  SIGNED IN TO GAMES" : "\u25B6  SIGN IN TO GAMES";
    });
  };
  OnClick<LoginPage>(games, page, &LoginPage::GoogleLoginButtonClick);

  BuildSignUpPanel(root, page);
  BuildForgotPasswordPanel(root, page);
  BuildOfflinePanel(root, page);
}

}  // namespace qp
