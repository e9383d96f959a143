// The login scene driven through its own controls, against a loopback server that answers as told: every
// check, alert and log line of the log-in, guest, sign-up and reset buttons, the automatic login at the
// start of the scene, and the layout.

#include <gtest/gtest.h>

#include <mutex>

#include "BackendFixture.h"
#include "LoopbackServer.h"
#include "backend/Configuration.h"
#include "backend/Database.h"
#include "backend/LoginDataManager.h"
#include "backend/LoginPage.h"
#include "backend/LoginScene.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "shell/Loading.h"
#include "shell/PopupManager.h"
#include "shell/SceneManagement.h"
#include "shell/ShellScene.h"

namespace qp::test {
namespace {

using Key = Database::Key;
using LoginType = LoginDataManager::LoginType;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Each prefix ends in a slash, so a control's name can be appended directly. The sign-up and reset
// controls sit one level deeper, inside a Card; the log-in controls hang straight from their
// panel.
constexpr const char* kLogin = "LoginCanvas/LoginPanel/";
constexpr const char* kSignUp = "LoginCanvas/SignUpPanel/Card/";
constexpr const char* kReset = "LoginCanvas/ForgotPasswordPanel/Card/";

// Builds the JSON body of an accepted call. The tests vary just the two arguments. The name
// matters beyond display: the guest test finds it again as the remembered password. Numbers in the
// record travel as strings, such as "2000" for the coins.
std::string AccountAnswer(const std::string& email, const std::string& name) {
  nlohmann::json record = {{"id", "41"},
                           {"email", email},
                           {"name", name},
                           {"user_profile", {{"coins", "2000"}, {"xp_level", "1"}, {"xp_value", "0"}}},
                           {"user_session", {{"session_id", "sess-41"}}},
                           {"ai_game_result", {{"win", "0"}, {"lost", "0"}}},
                           {"online_game_result", {{"win", "0"}, {"lost", "0"}}}};
  return nlohmann::json{{"status", "1"}, {"token", "tok-41"}, {"result", {record}}}.dump();
}

class LoginSceneTest : public BackendFixture {
 protected:
  // Members are initialised before a constructor's body runs, so the loopback server and its reply
  // table already exist when the game boots.
  LoginSceneTest() { BootGame(); }

  // The server's answer to each call, by the call's name; a successful login by default.
  void Answer(const std::string& call, Reply reply) {
    // The server's handler reads the table under the same mutex, so a test can swap an answer
    // while the server is running. The key must be the full request target, such as "/api/login";
    // a bare "login" would be stored but never matched, and the earlier answer would stay in
    // force.
    std::lock_guard lock(mutex_);
    replies_[call] = std::move(reply);
  }

  // Loads the login scene; `beforeStart` runs once it is built, before its components start.
  void OpenLogin(const std::function<void()>& beforeStart = {}) {
    // Tests that open the scene in a loop come here with the previous case's alert still showing,
    // so it is closed before the new scene loads.
    if (PopupManager::reference->isShown()) PopupManager::reference->ClosePopup();
    t->sceneManager().LoadScene(kLoginScene);
    t.Frame();
    // This has to sit between the two frames: the scene is built by now, but its automatic login,
    // which needs these addresses, has not started. DOMAIN ending in "/api/" and LOGIN being
    // "login" give the target "/api/login", which is the key used in the reply table.
    Configuration::Instance->SetConfiguration(
        {{"API",
          {{"DOMAIN", server.Url("/api/")}, {"LOGIN", "login"}, {"GUEST_LOGIN", "guest"}, {"SIGN_UP", "signup"},
           {"FORGOT_PASSWORD", "forgot"}}}});
    if (beforeStart) beforeStart();
    t.Frame();
  }

  // Gives null when the object or its InputField is absent. Callers use the result directly, so
  // the path must exist at that moment.
  InputField* Field(const std::string& path) {
    GameObject* object = t->Find(path);
    return object ? object->GetComponent<InputField>() : nullptr;
  }
  // Takes the bare call name and adds "/api/" itself, unlike Answer. The match is on the whole
  // target, and the order of the server's request list is kept, so index 0 is the earliest call.
  std::vector<HttpExchange> Calls(const std::string& call) const {
    std::vector<HttpExchange> out;
    for (const auto& r : server.requests()) {
      if (r.target == "/api/" + call) out.push_back(r);
    }
    return out;
  }
  // Stores a login before the scene under test exists. The frame between creating the manager and
  // using its static reference lets the component come up, and the restart comes after the write,
  // so the next OpenLogin meets the stored login as a new run of the game would.
  void Remember(const std::function<void(LoginDataManager&)>& remember) {
    GameObject::Create("LoginDataManager")->AddComponent<LoginDataManager>();
    t.Frame();
    remember(*LoginDataManager::reference);
    RestartGame();
  }

  std::mutex mutex_;
  // There is no entry for "/api/guest", so a guest login gets the handler's 404 unless the test
  // supplies an answer.
  std::map<std::string, Reply> replies_{{"/api/login", Reply::Text(AccountAnswer("ann@example.com", "Ann"))},
                                        {"/api/signup", Reply::Text(AccountAnswer("ann@example.com", "Ann"))},
                                        {"/api/forgot", Reply::Text(R"({"status":"1"})")}};
  // Declared last on purpose of lifetime: members are destroyed in reverse order, so the server
  // goes before the mutex and the table its handler uses. The reply is copied out while the lock
  // is held.
  LoopbackServer server{[this](const HttpExchange& e) {
    std::lock_guard lock(mutex_);
    auto it = replies_.find(e.target);
    return it == replies_.end() ? Reply::Text("{}", 404, "Not Found") : it->second;
  }};
};

TEST_F(LoginSceneTest, TheLogInButtonChecksTheFieldsInOrderAndTrimsThem) {
  struct Case {
    const char* email;
    const char* password;
    const char* log;
    const char* alert;
    const char* trimmedEmail;
  } cases[] = {
      {"", "Secret1!", "email not null", "Please Enter Your Email Id", ""},
      {"   ", "Secret1!", "email not null", "Please Enter Your Email Id", ""},
      {"ann@example", "Secret1!", "email incorrect", "Please Enter Valid Email Id", "ann@example"},
      {" ann@example.c ", "Secret1!", "email incorrect", "Please Enter Valid Email Id", "ann@example.c"},
      {"ann@example.com", "", "password not null", "Please Enter Password", "ann@example.com"},
      {"ann@example.com", "  \t ", "password not null", "Please Enter Password", "ann@example.com"},
  };
  OpenLogin();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.email) + "/" + c.password);
    Type(std::string(kLogin) + "Email", c.email);
    Type(std::string(kLogin) + "Password", c.password);
    // Neighbouring rows expect the same log line, so without clearing, the line left by the first
    // row would satisfy the second.
    t.log().Clear();
    Press(std::string(kLogin) + "LoginButton");
    EXPECT_EQ(Alert(), c.alert);
    EXPECT_TRUE(t.log().Contains(c.log));
    EXPECT_EQ(Field(std::string(kLogin) + "Email")->text(), c.trimmedEmail);
  }
  // Time is allowed for a stray request to arrive; checking at once could miss one still on its
  // way.
  Settle();
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(LoginSceneTest, ALoginWithSpacesAroundTheEmailIsTrimmedSentAndLeadsToTheMainMenu) {
  OpenLogin();
  Type(std::string(kLogin) + "Email", "  ann@example.com  ");
  Type(std::string(kLogin) + "Password", " Secret1! ");
  Press(std::string(kLogin) + "LoginButton");
  EXPECT_TRUE(Loading::Instance->isShown());
  ASSERT_TRUE(Answered()) << Alert();
  EXPECT_EQ(Scene(), kMainMenuScene);
  EXPECT_TRUE(Loading::Instance->isShown()) << "the overlay stays up across the scene change";
  ASSERT_EQ(Calls("login").size(), 1u);
  EXPECT_EQ(Calls("login")[0].FormFields().at(0), (std::pair<std::string, std::string>{"email", "ann@example.com"}));
  EXPECT_EQ(Calls("login")[0].FormFields().at(1), (std::pair<std::string, std::string>{"password", "Secret1!"}));
  EXPECT_EQ(Database::Ensure().GetString(Key::IS_ALREADY_LOGIN), "1");
  EXPECT_EQ(Database::Ensure().GetString(Key::IS_MANUAL_LOGIN), "1");
  EXPECT_EQ(Database::Ensure().GetString(Key::USER_TOKEN), "tok-41");
  EXPECT_EQ(LoginDataManager::reference->GetLoginType(), LoginType::EMAIL);
  for (const char* line : {"Success................", "Success..............", "The User Email................[redacted]"}) {
    EXPECT_TRUE(t.log().Contains(line)) << line;
  }
  EXPECT_FALSE(t.log().Contains("ann@example.com")) << "an e-mail player's address reaches no log line";
}

TEST_F(LoginSceneTest, ARefusedLoginShowsLoginFailure) {
  // The first two rows send the same body and differ in the HTTP status alone. With 200 the login
  // is remembered despite the refusal; with 401 it is not.
  struct Case {
    const char* name;
    Reply reply;
    bool remembered;  // a refusal in a success answer is remembered all the same
  } cases[] = {{"refused with status 10", Reply::Text(R"({"status":"10"})"), true},
               {"refused with 401", Reply::Text(R"({"status":"10"})", 401, "Unauthorized"), false},
               {"server error", Reply::Text("", 500, "Internal Server Error"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer("/api/login", c.reply);
    OpenLogin();
    Type(std::string(kLogin) + "Email", "ann@example.com");
    Type(std::string(kLogin) + "Password", "Wrong1!x");
    Press(std::string(kLogin) + "LoginButton");
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Alert(), "Login Failure");
    EXPECT_EQ(Scene(), kLoginScene);
    EXPECT_FALSE(Loading::Instance->isShown());
    EXPECT_EQ(LoginDataManager::reference->LoginStatus(), c.remembered);
    EXPECT_EQ(Field(std::string(kLogin) + "Email")->text(), c.remembered ? "" : "ann@example.com")
        << "a transport failure keeps what the player typed";
    // The first case leaves a remembered login behind. Without this logout, the next OpenLogin
    // would start an automatic login before the test typed anything.
    LoginDataManager::reference->SetLogout();
  }
}

TEST_F(LoginSceneTest, WithoutNetworkTheButtonsAndTheStartSayNoInternetAndSendNothing) {
  Remember([](LoginDataManager& m) { m.SetLoginDataEmail("ann@example.com", "Secret1!"); });
  device->networkReachable = false;
  OpenLogin();
  EXPECT_EQ(Alert(), "noInternet");
  EXPECT_FALSE(t.log().Contains("Is already logged in status"));
  // The start offers to play offline; trying again finds no network either.
  GameObject* offline = t->Find("LoginCanvas/OfflinePanel");
  ASSERT_TRUE(offline && offline->activeSelf());
  PopupManager::reference->ClosePopup();
  Press("LoginCanvas/OfflinePanel/Card/TryAgainButton");
  EXPECT_EQ(Alert(), "noInternet");
  EXPECT_TRUE(offline->activeSelf());
  PopupManager::reference->ClosePopup();
  offline->SetActive(false);
  Type(std::string(kLogin) + "Email", "ann@example.com");
  Type(std::string(kLogin) + "Password", "Secret1!");
  Press(std::string(kLogin) + "LoginButton");
  EXPECT_EQ(Alert(), "noInternet");
  Press(std::string(kLogin) + "SignUpButton");
  for (const char* f : {"UserName", "Email", "Password", "ConfirmPassword"}) Type(std::string(kSignUp) + f, "Ann1@x.io");
  Press(std::string(kSignUp) + "SignUpButton");
  EXPECT_EQ(Alert(), "noInternet");
  // The guest button has no check of its own: the request layer's failure path applies.
  Press(std::string(kSignUp) + "BackButton");
  Press(std::string(kLogin) + "GuestButton");
  EXPECT_TRUE(offline->activeSelf()) << "a call that reached nobody offers to play offline";
  EXPECT_TRUE(t.log().Contains("the server cannot be reached: ERROR : NO ACTIVE CONNECTION"));
  Settle();
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(LoginSceneTest, TheRememberedLoginLogsInAtTheStartOfTheScene) {
  // A null console line stands for no automatic login, and an empty sent list for no request.
  // Facebook has a console line but an empty list, because its login goes through a callback and
  // not through the server.
  struct Case {
    const char* name;
    std::function<void(LoginDataManager&)> remember;
    const char* console;
    Fields sent;  // the login's e-mail and password, or nothing
    bool facebook;
  } cases[] = {
      {"guest", [](LoginDataManager& m) { m.SetLoginDataGuest("guest.1a2b@guests.quillop.invalid", "Guest112233"); },
       "Auto login guest", {{"email", "guest.1a2b@guests.quillop.invalid"}, {"password", "Guest112233"}}, false},
      {"email", [](LoginDataManager& m) { m.SetLoginDataEmail("ann@example.com", "Secret1!"); }, "Auto login email",
       {{"email", "ann@example.com"}, {"password", "Secret1!"}}, false},
      {"facebook", [](LoginDataManager& m) { m.SetLoginDataFacebook(); }, "Auto login facebook", {}, true},
      {"logged out", [](LoginDataManager& m) { m.SetLogout(); }, nullptr, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remember(c.remember);
    // The server outlives the restarts and its request list keeps growing, so each case is
    // measured against the count at its start. If these logins are the sole traffic, that is 0 for
    // the guest, 1 for e-mail and 2 for Facebook.
    const std::size_t before = server.requests().size();
    int facebookLogins = 0;
    // The callback has to be replaced after LoginPage exists and before it starts, which is the
    // moment beforeStart runs. Set any later, the automatic Facebook login would already have gone
    // past it.
    OpenLogin([&] { LoginPage::reference->facebookLogin = [&] { ++facebookLogins; }; });
    const bool loggedIn = c.console != nullptr;
    EXPECT_TRUE(t.log().Contains(std::string("Is already logged in status - ") + (loggedIn ? "True" : "False")));
    if (c.console) {
      EXPECT_TRUE(t.log().Contains(c.console));
    }
    EXPECT_EQ(facebookLogins, c.facebook ? 1 : 0);
    if (c.sent.empty()) {
      Settle();
      EXPECT_EQ(server.requests().size(), before);
      EXPECT_EQ(Scene(), kLoginScene);
      continue;
    }
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Scene(), kMainMenuScene);
    ASSERT_EQ(server.requests().size(), before + 1);
    const HttpExchange login = server.requests().back();
    EXPECT_EQ(login.target, "/api/login") << "a remembered guest logs in through LOGIN";
    const Fields fields = login.FormFields();
    // Just the first two form fields are compared; further fields may follow them without failing
    // the test.
    EXPECT_EQ(Fields(fields.begin(), fields.begin() + 2), c.sent);
  }
}

TEST_F(LoginSceneTest, PlayingAsAGuestRemembersTheGeneratedEmailAndTheNameAndKeepsTheEmailOutOfTheLog) {
  const std::string guestEmail = "guest.77aa88bb@guests.quillop.invalid";
  // This answer is required, as the table has no default for the guest call. The generated address
  // and name come from the server, not from the client.
  Answer("/api/guest", Reply::Text(AccountAnswer(guestEmail, "Guest557788")));
  OpenLogin();
  Press(std::string(kLogin) + "GuestButton");
  ASSERT_TRUE(Answered()) << Alert();
  EXPECT_EQ(Scene(), kMainMenuScene);
  const Fields sent = Calls("guest").at(0).FormFields();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].first, "device_id");
  std::string email, password;
  LoginDataManager::reference->GetLoginData(email, password);
  EXPECT_EQ(LoginDataManager::reference->GetLoginType(), LoginType::GUEST);
  EXPECT_EQ(email, guestEmail);
  // The name in the answer becomes the password. Together with the e-mail it forms the pair that a
  // later automatic login sends through LOGIN.
  EXPECT_EQ(password, "Guest557788");
  EXPECT_TRUE(t.log().Contains("Guest Email : [redacted]"));
  EXPECT_FALSE(t.log().Contains(guestEmail));
}

TEST_F(LoginSceneTest, TheSignUpChecksComeInOrderAndNoPasswordStrengthRuleApplies) {
  // Rows four and five share a log line and differ in the alert, so both are checked. In row five
  // "abc" and " " also fail to match, yet the alert asks for the confirmation: the blank check
  // comes before the comparison.
  struct Case {
    const char* name;
    const char* email;
    const char* password;
    const char* confirm;
    const char* log;
    const char* alert;
  } cases[] = {
      {"", "ann@example.com", "abc", "abc", "The user name not null", "Please Enter User Name"},
      {"Ann", " ", "abc", "abc", "email not null", "Please Enter Your Email Id"},
      {"Ann", "ann@example", "abc", "abc", "email incorrect", "Please Enter Valid Email Id"},
      {"Ann", "ann@example.com", "", "abc", "password not null", "Please Enter Password"},
      {"Ann", "ann@example.com", "abc", " ", "password not null", "Please Enter Confirm Password"},
      {"Ann", "ann@example.com", "abcdef", "abcdeg", "password and confirm password not match",
       "Confirm Password and Password should be same"},
  };
  OpenLogin();
  Press(std::string(kLogin) + "SignUpButton");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log + std::string(" / ") + c.alert);
    Type(std::string(kSignUp) + "UserName", c.name);
    Type(std::string(kSignUp) + "Email", c.email);
    Type(std::string(kSignUp) + "Password", c.password);
    Type(std::string(kSignUp) + "ConfirmPassword", c.confirm);
    t.log().Clear();
    Press(std::string(kSignUp) + "SignUpButton");
    EXPECT_EQ(Alert(), c.alert);
    EXPECT_TRUE(t.log().Contains(c.log));
  }
  Settle();
  EXPECT_TRUE(server.requests().empty());

  // A short lower-case password is accepted.
  Type(std::string(kSignUp) + "UserName", " Ann ");
  Type(std::string(kSignUp) + "Email", "ann@example.com");
  Type(std::string(kSignUp) + "Password", "abc");
  Type(std::string(kSignUp) + "ConfirmPassword", "abc");
  Press(std::string(kSignUp) + "SignUpButton");
  ASSERT_TRUE(Answered()) << Alert();
  EXPECT_EQ(Scene(), kMainMenuScene);
  // The name is the third form field, and " Ann " is sent trimmed as "Ann".
  const Fields sent = Calls("signup").at(0).FormFields();
  EXPECT_EQ(sent.at(2), (std::pair<std::string, std::string>{"name", "Ann"}));
  std::string email, password;
  LoginDataManager::reference->GetLoginData(email, password);
  EXPECT_EQ(email, "ann@example.com");
  // After a sign-up the typed password is remembered, unlike the guest login, where the name in
  // the answer, here "Ann", would take its place.
  EXPECT_EQ(password, "abc");
  EXPECT_EQ(Database::Ensure().GetString(Key::IS_MANUAL_LOGIN), "1");
}

TEST_F(LoginSceneTest, ARefusedSignUpSaysWhy) {
  // Status 2 has an alert of its own; other refusals share one. The last two rows are told apart
  // by the log alone, whose lines differ in the number of dots: one is a refusal inside a success
  // answer, the other a failed HTTP call.
  struct Case {
    Reply reply;
    const char* alert;
    const char* log;
  } cases[] = {{Reply::Text(R"({"status":"2","message":"taken"})"), "emailExist", "Email Already Exist.............."},
               {Reply::Text(R"({"status":"0"})"), "registrationError", "Failure.............."},
               {Reply::Text(R"({"status":"8"})", 400, "Bad Request"), "registrationError", "Failure................"}};
  OpenLogin();
  Press(std::string(kLogin) + "SignUpButton");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert);
    Answer("/api/signup", c.reply);
    Type(std::string(kSignUp) + "UserName", "Ann");
    Type(std::string(kSignUp) + "Email", "ann@example.com");
    Type(std::string(kSignUp) + "Password", "abc");
    Type(std::string(kSignUp) + "ConfirmPassword", "abc");
    // The scene is opened once for all rows, so the log would otherwise carry lines from one
    // refusal into the next.
    t.log().Clear();
    Press(std::string(kSignUp) + "SignUpButton");
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Alert(), c.alert);
    EXPECT_TRUE(t.log().Contains(c.log));
    EXPECT_FALSE(Loading::Instance->isShown());
    EXPECT_EQ(Field(std::string(kSignUp) + "Email")->text(), "ann@example.com");
  }
  // A refused sign-up leaves nothing remembered, even when the refusal comes in a success answer.
  // The log-in button behaves differently there.
  EXPECT_FALSE(LoginDataManager::reference->LoginStatus());
}

TEST_F(LoginSceneTest, ThePasswordResetPopupChecksTheAddressAndReportsTheAnswer) {
  OpenLogin();
  Press(std::string(kLogin) + "ForgotPasswordButton");
  EXPECT_EQ(Field(std::string(kReset) + "ResetEmail")->text(), "");
  Press(std::string(kReset) + "ResetButton");
  EXPECT_EQ(Alert(), "Please Enter Valid Email ID") << "an empty field is an invalid address";
  EXPECT_TRUE(t.log().Contains("reset email incorrect"));

  Type(std::string(kReset) + "ResetEmail", " ann@example.com ");
  Press(std::string(kReset) + "ResetButton");
  // The popup is gone before the answer is waited for, so the result can only be shown as an
  // alert.
  EXPECT_EQ(t->Find("LoginCanvas/ForgotPasswordPanel"), nullptr) << "the popup closes";
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Alert(), "Password reset link sent to your email id");
  // The whole form is compared, so the trimmed address must be the one field sent.
  EXPECT_EQ(Calls("forgot").at(0).FormFields(), (Fields{{"email", "ann@example.com"}}));
  EXPECT_TRUE(t.log().Contains(R"(Success................{"status":"1"})"));

  Answer("/api/forgot", Reply::Text(R"({"status":"0"})", 500, "Internal Server Error"));
  Press(std::string(kLogin) + "ForgotPasswordButton");
  EXPECT_EQ(Field(std::string(kReset) + "ResetEmail")->text(), "") << "the popup opens empty";
  Type(std::string(kReset) + "ResetEmail", "ann@example.com");
  Press(std::string(kReset) + "ResetButton");
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Alert(), "Failed to send reset password link");
  EXPECT_FALSE(Loading::Instance->isShown());

  Press(std::string(kLogin) + "ForgotPasswordButton");
  Press(std::string(kReset) + "CloseButton");
  EXPECT_EQ(t->Find("LoginCanvas/ForgotPasswordPanel"), nullptr);
}

TEST_F(LoginSceneTest, EveryControlLiesOnTheScreenAndNoTwoOverlap) {
  OpenLogin();
  // Compares each control with those placed before it, which covers every pair once: seven
  // controls make 21 comparisons. A missing object ends this lambda early but not the test around
  // it.
  auto check = [&](const std::string& prefix, const std::vector<std::string>& controls) {
    std::vector<Rect> rects;
    for (const std::string& name : controls) {
      GameObject* object = t->Find(prefix + name);
      ASSERT_NE(object, nullptr) << prefix + name;
      const Rect r = object->rectTransform()->WorldRect();
      EXPECT_TRUE(Canvas::Bounds().Contains({r.x, r.y}) && Canvas::Bounds().Contains({r.xMax(), r.yMax()})) << name;
      for (const Rect& other : rects) {
        // Two rectangles are apart when one ends at or before the start of the other on either
        // axis. Touching edges are allowed: a right edge at 100 beside a left edge at 100 passes.
        const bool apart = r.xMax() <= other.x || other.xMax() <= r.x || r.yMax() <= other.y || other.yMax() <= r.y;
        EXPECT_TRUE(apart) << name << " overlaps another control";
      }
      rects.push_back(r);
    }
  };
  check(kLogin, {"Heading", "Email", "Password", "ForgotPasswordButton", "LoginButton", "GuestButton", "SignUpButton"});
  const Rect card = t->Find("LoginCanvas/LoginPanel")->rectTransform()->WorldRect();
  EXPECT_FLOAT_EQ(card.center().x, Canvas::kWidth / 2) << "centred";
  Press(std::string(kLogin) + "SignUpButton");
  check(kSignUp, {"UserName", "Email", "Password", "ConfirmPassword", "SignUpButton", "BackButton", "Hint"});
  // The reset popup is opened from the log-in panel, so the sign-up panel has to be left first.
  Press(std::string(kSignUp) + "BackButton");
  Press(std::string(kLogin) + "ForgotPasswordButton");
  check(kReset, {"Heading", "Hint", "ResetEmail", "CloseButton", "ResetButton"});
}

}  // namespace
}  // namespace qp::test
