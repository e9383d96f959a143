// Accounts against the real reference server, on a free loopback port with a fresh database per test:
// the login scene driven through its controls, then the calls a main menu makes with the session.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Configuration.h"
#include "backend/Database.h"
#include "backend/LoginDataManager.h"
#include "backend/LoginScene.h"
#include "backend/OfflineSession.h"
#include "engine/Engine.h"
#include "engine/ui/InputField.h"
#include "shell/GLog.h"
#include "shell/Loading.h"
#include "shell/PopupManager.h"
#include "shell/SceneManagement.h"
#include "shell/ShellScene.h"
#include "support/BackendAtServer.h"
#include "unit/backend/BackendFixture.h"

namespace qp::test {
namespace {

namespace fs = std::filesystem;
using GWebUtility::Response;
using GWebUtility::Web;
using Key = Database::Key;

// Paths of the login scene's panels. Each ends in a slash so that a control's name can be appended
// directly, and the panel tells apart controls that share a name, such as the two called
// SignUpButton.
constexpr const char* kLogin = "LoginCanvas/LoginPanel/";
constexpr const char* kSignUp = "LoginCanvas/SignUpPanel/Card/";
constexpr const char* kReset = "LoginCanvas/ForgotPasswordPanel/Card/";

// Binary mode keeps the bytes as they are on disk, which the credential search relies on. A file
// that cannot be opened reads as empty.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own server and a booted game. A test calls OpenLogin first, since that is
// what points the backend at the server, and then uses the form helpers or Call.
class AccountsTest : public BackendFixture {
 protected:
  void SetUp() override {
    std::string error;
    ReferenceServerOptions options;
    // Many logins from one address in a few seconds, and fast password hashing.
    options.environment = {{"QUILLOP_AUTH_RATE_LIMIT", "100000"}, {"QUILLOP_SCRYPT_COST", "1024"}};
    server = ReferenceServer::Start(options, &error);
    // A fatal failure here keeps the test body from running, so no test works with a null server.
    ASSERT_TRUE(server) << error;
    BootGame();
  }

  // The login scene, with the configuration pointed at this server.
  void OpenLogin() {
    // A popup left by an earlier step, such as a failure alert, is closed before the scene is
    // loaded again.
    if (PopupManager::reference->isShown()) PopupManager::reference->ClosePopup();
    t->sceneManager().LoadScene(kLoginScene);
    t.Frame();
    std::string error;
    ASSERT_TRUE(PointBackendAt(*server, &error)) << error;
    // With a remembered login this frame is enough for the attempt to begin, so such tests go
    // straight on to Answered without pressing anything.
    t.Frame();
  }


  // Starts from the login panel, whose button opens the sign-up card. The assertion leaves only
  // this helper and not the test, and an answer may also be a refusal, so callers check the scene
  // or the alert themselves.
  void SignUp(const std::string& name, const std::string& email, const std::string& password) {
    Press(std::string(kLogin) + "SignUpButton");
    Type(std::string(kSignUp) + "UserName", name);
    Type(std::string(kSignUp) + "Email", email);
    Type(std::string(kSignUp) + "Password", password);
    Type(std::string(kSignUp) + "ConfirmPassword", password);
    Press(std::string(kSignUp) + "SignUpButton");
    ASSERT_TRUE(Answered());
  }
  // Waits for an answer but does not judge it, which lets the same helper serve accepted and
  // refused logins.
  void LogIn(const std::string& email, const std::string& password) {
    Type(std::string(kLogin) + "Email", email);
    Type(std::string(kLogin) + "Password", password);
    Press(std::string(kLogin) + "LoginButton");
    ASSERT_TRUE(Answered());
  }

  // Sends a call as a main-menu screen does and hands its answer to `onSuccess`; a failure takes the
  // standard failure path. Returns whether it succeeded.
  bool Call(Web* web, const std::function<void(const Answer&)>& onSuccess) {
    Loading::Instance->ShowLoading();
    // 0 while the call is pending, 1 after success, -1 after failure. The delegates capture this
    // and onSuccess by reference, so the function has to wait for one of them before it returns.
    int outcome = 0;
    web->SetOnSuccessDelegate([&](Web& w, const Response& r) {
         Loading::Instance->HideLoading();
         onSuccess(Answer::Parse(r.GetText()));
         outcome = 1;
         w.Close();
       })
        .SetOnFailureDelegate([&](Web& w, const Response& r) {
          // Hiding the loading screen is left to this path, as the tests confirm after a failed
          // call; only the success delegate does it by hand.
          api::ReportFailure(r);
          outcome = -1;
          w.Close();
        })
        .Connect(false);
    // If no answer comes in time, the test is marked failed and the call returns false, as outcome
    // is still 0.
    EXPECT_TRUE(Until([&] { return outcome != 0; }));
    return outcome == 1;
  }

  std::unique_ptr<ReferenceServer> server;
};

TEST_F(AccountsTest, SignUpLeadsToTheMainMenuAndKeepsNoCredentialInTheClearOrInAnyLog) {
  {
    // The game log goes to its file for the sign-up, and the file is searched below.
    struct ToFile {
      // The switch is static, so the destructor turns it back on at the end of the block and later
      // tests in the same process find it unchanged.
      ToFile() { GLog::console = false; }
      ~ToFile() { GLog::console = true; }
    } toFile;
    OpenLogin();
    // The address is typed with a space on each side; the stored one is expected without them.
    SignUp("Ann", " ann@example.com ", "Secret1!");
  }
  ASSERT_EQ(Scene(), kMainMenuScene) << Alert() << server->Output();
  Database& db = Database::Ensure();
  EXPECT_EQ(db.GetString(Key::USER_EMAIL), "ann@example.com");
  EXPECT_EQ(db.GetString(Key::USER_NAME), "Ann");
  EXPECT_EQ(db.GetString(Key::COIN), "2000");
  EXPECT_EQ(db.GetString(Key::IS_ALREADY_LOGIN), "1");
  EXPECT_FALSE(db.HasKey(Key::MULTIPLAYER_WIN)) << "a sign-up does not store the online results";
  // Copied now because they are searched for after the game has shut down. They must not be empty:
  // an empty string is found at position 0 of any text, so every file would seem to hold a
  // credential.
  const std::string token = db.GetString(Key::USER_TOKEN), session = db.GetString(Key::USER_SESSION_ID);
  ASSERT_FALSE(token.empty());
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(LoginDataManager::reference->GetLoginType(), LoginDataManager::LoginType::EMAIL);

  // The session works: the statistics call is accepted with it.
  EXPECT_TRUE(Call(api::GetUserStats(), [](const Answer& a) { EXPECT_TRUE(api::StoreUserStats(a)); }));

  // The game is closed first, so the search sees the files as it leaves them behind.
  t.Shutdown();
  // Without this check a log that was never written would let the search pass unnoticed.
  ASSERT_TRUE(fs::exists(t.dataDir() / "data" / "FernwalkGLog.log"));
  for (const auto& entry : fs::recursive_directory_iterator(t.dataDir())) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = ReadFile(entry.path());
    for (const std::string& secret : {token, session, std::string("Secret1!")}) {
      EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path() << " holds a credential";
    }
  }
  // The captured lines are searched as well as the files, since a line may be logged without
  // reaching the data folder.
  for (const auto& line : t.log().lines()) {
    for (const std::string& secret : {token, session, std::string("Secret1!")}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

TEST_F(AccountsTest, SigningUpWithARegisteredEmailSaysEmailExist) {
  OpenLogin();
  SignUp("Ann", "ann@example.com", "Secret1!");
  ASSERT_EQ(Scene(), kMainMenuScene);
  // Without the logout, opening the login scene again would try the remembered account at once
  // instead of waiting for the form.
  LoginDataManager::reference->SetLogout();
  OpenLogin();
  // The capitals show that addresses are matched without regard to case.
  SignUp("Other Ann", "ANN@example.com", "Another1!");
  EXPECT_EQ(Alert(), "emailExist");
  EXPECT_EQ(Scene(), kLoginScene);
  EXPECT_TRUE(t.log().Contains("Email Already Exist.............."));
  // The name from the first sign-up survives both the logout and the refused second attempt.
  EXPECT_EQ(Database::Ensure().GetString(Key::USER_NAME), "Ann");
}

TEST_F(AccountsTest, AnEmailLoginSucceedsAndAWrongPasswordSaysLoginFailure) {
  OpenLogin();
  SignUp("Bo", "bo@example.com", "Secret1!");
  ASSERT_EQ(Scene(), kMainMenuScene);
  LoginDataManager::reference->SetLogout();
  Database::Ensure().PutString(Key::USER_TOKEN, "");

  OpenLogin();
  LogIn("bo@example.com", "Wrong1!");
  EXPECT_EQ(Alert(), "Login Failure");
  EXPECT_EQ(Scene(), kLoginScene);
  EXPECT_FALSE(Loading::Instance->isShown());
  EXPECT_EQ(Database::Ensure().GetString(Key::USER_TOKEN), "") << "nothing of a refused login is stored";

  LogIn("bo@example.com", "Secret1!");
  EXPECT_EQ(Scene(), kMainMenuScene) << Alert();
  EXPECT_FALSE(Database::Ensure().GetString(Key::USER_TOKEN).empty());
  EXPECT_EQ(Database::Ensure().GetString(Key::MULTIPLAYER_WIN), "0");
  EXPECT_TRUE(t.log().Contains("The User Email................[redacted]"));
  EXPECT_FALSE(t.log().Contains("bo@example.com")) << "the address reaches no log line";
}

TEST_F(AccountsTest, AGuestPlaysAtOnceAndIsLoggedInAgainAtTheNextStart) {
  OpenLogin();
  Press(std::string(kLogin) + "GuestButton");
  ASSERT_TRUE(Answered());
  ASSERT_EQ(Scene(), kMainMenuScene) << Alert() << server->Output();
  const std::string guestId = Database::Ensure().GetString(Key::USER_ID);
  const std::string firstToken = Database::Ensure().GetString(Key::USER_TOKEN);
  std::string email, name;
  // The player typed nothing, so the name and the address read here came from the guest login
  // itself.
  LoginDataManager::reference->GetLoginData(email, name);
  EXPECT_EQ(name, Database::Ensure().GetString(Key::USER_NAME));
  EXPECT_NE(email.find("@"), std::string::npos);

  // The stored data outlives the restart; from here no button is pressed, and the login has to
  // start by itself.
  RestartGame();
  OpenLogin();
  EXPECT_TRUE(t.log().Contains("Auto login guest"));
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Scene(), kMainMenuScene) << Alert();
  EXPECT_EQ(Database::Ensure().GetString(Key::USER_ID), guestId) << "the same guest account, not a new one";
  EXPECT_NE(Database::Ensure().GetString(Key::USER_TOKEN), firstToken) << "a new session";
}

TEST_F(AccountsTest, APasswordResetIsQueuedAndReported) {
  OpenLogin();
  SignUp("Cy", "cy@example.com", "Secret1!");
  ASSERT_EQ(Scene(), kMainMenuScene);
  LoginDataManager::reference->SetLogout();
  OpenLogin();
  Press(std::string(kLogin) + "ForgotPasswordButton");
  Type(std::string(kReset) + "ResetEmail", "cy@example.com");
  Press(std::string(kReset) + "ResetButton");
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Alert(), "Password reset link sent to your email id");
  // The server's own line may trail the answer the game received, so it is waited for, up to five
  // seconds.
  EXPECT_TRUE(server->WaitForOutput("password reset link for account", std::chrono::seconds(5))) << server->Output();
}

TEST_F(AccountsTest, TheStatisticsAndACoinChangeReplaceTheStoredValues) {
  OpenLogin();
  SignUp("Di", "di@example.com", "Secret1!");
  ASSERT_EQ(Scene(), kMainMenuScene);
  Database& db = Database::Ensure();
  // A text the server would not send as a balance, so finding it later means the value was not
  // replaced.
  db.PutString(Key::COIN, "stale");
  db.PutString(Key::XP_VALUE, "stale");
  EXPECT_TRUE(Call(api::GetUserStats(), [](const Answer& a) { EXPECT_TRUE(api::StoreUserStats(a)); }));
  EXPECT_EQ(db.GetString(Key::COIN), "2000");
  EXPECT_EQ(db.GetString(Key::XP_LEVEL), "1");
  EXPECT_NE(db.GetString(Key::XP_VALUE), "stale");
  EXPECT_EQ(db.GetString(Key::MOBILE_WIN), "0");
  EXPECT_EQ(db.GetString(Key::MULTIPLAYER_LOSS), "0");

  // The amount is a change and not a new balance: 2000 with -20 gives 1980.
  EXPECT_TRUE(Call(api::UpdateUserCoins(-20), [](const Answer& a) { EXPECT_TRUE(api::StoreCoinChange(a)); }));
  EXPECT_EQ(db.GetString(Key::COIN), "1980");
  EXPECT_FALSE(Loading::Instance->isShown());

  // A session the server does not know is refused, and the balance stays.
  db.PutString(Key::USER_TOKEN, "not-a-token");
  EXPECT_FALSE(Call(api::UpdateUserCoins(-20), [](const Answer&) {}));
  EXPECT_EQ(Alert(), "Server not found!");
  // Still 1980 and not 1960, so the game does not deduct coins before the server has agreed.
  EXPECT_EQ(db.GetString(Key::COIN), "1980");
}

TEST_F(AccountsTest, AServerStoppedMidSessionGivesTheFailureAlertsAndStoresNothingHalfWay) {
  OpenLogin();
  SignUp("Ed", "ed@example.com", "Secret1!");
  ASSERT_EQ(Scene(), kMainMenuScene);
  Database& db = Database::Ensure();
  const std::string coins = db.GetString(Key::COIN), token = db.GetString(Key::USER_TOKEN);

  server->Kill();
  EXPECT_FALSE(Call(api::UpdateUserCoins(-20), [](const Answer&) {}));
  EXPECT_EQ(Alert(), "Server not found!");
  EXPECT_FALSE(Loading::Instance->isShown());
  EXPECT_TRUE(t.log().Contains("Failure................"));
  EXPECT_EQ(db.GetString(Key::COIN), coins);

  OpenLogin();  // the remembered login is tried at once, reaches nobody, and offers to play offline
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Alert(), "");
  GameObject* offline = t->Find("LoginCanvas/OfflinePanel");
  ASSERT_TRUE(offline);
  EXPECT_TRUE(offline->activeSelf());
  EXPECT_EQ(Scene(), kLoginScene);
  EXPECT_EQ(db.GetString(Key::USER_TOKEN), token);
  EXPECT_TRUE(LoginDataManager::reference->LoginStatus());
  Press("LoginCanvas/OfflinePanel/Card/PlayOfflineButton");
  ASSERT_TRUE(Until([&] { return Scene() == kMainMenuScene; }));
  EXPECT_TRUE(OfflineSession::Active(t.engine()));

  // Back again: the same remembered login goes through.
  std::string error;
  ASSERT_TRUE(server->Restart(&error)) << error;
  OpenLogin();
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Scene(), kMainMenuScene) << Alert();
  EXPECT_FALSE(OfflineSession::Active(t.engine())) << "a login that went through ends playing offline";
  EXPECT_TRUE(Call(api::UpdateUserCoins(-20), [](const Answer& a) { EXPECT_TRUE(api::StoreCoinChange(a)); }));
  EXPECT_EQ(db.GetString(Key::COIN), std::to_string(std::stoi(coins) - 20));
}

TEST_F(AccountsTest, WithTheNetworkSwitchedOffThePlayerIsToldAndNothingIsStored) {
  OpenLogin();
  SignUp("Fa", "fa@example.com", "Secret1!");
  ASSERT_EQ(Scene(), kMainMenuScene);
  const std::string coins = Database::Ensure().GetString(Key::COIN);
  Database::Ensure().PutString(Key::COIN, "stale");
  device->networkReachable = false;

  OpenLogin();
  EXPECT_EQ(Alert(), "noInternet");
  // Under the alert, the offer to play offline; put away, the form says the same.
  GameObject* offline = t->Find("LoginCanvas/OfflinePanel");
  ASSERT_TRUE(offline && offline->activeSelf());
  offline->SetActive(false);
  LogIn("fa@example.com", "Secret1!");
  EXPECT_EQ(Alert(), "noInternet");
  EXPECT_FALSE(Call(api::GetUserStats(), [](const Answer&) {}));
  EXPECT_EQ(Alert(), "Please check your internet connection!");
  EXPECT_TRUE(t.log().Contains("Failure................check the connectivity"));
  EXPECT_EQ(Scene(), kLoginScene);
  EXPECT_EQ(Database::Ensure().GetString(Key::COIN), "stale");

  device->networkReachable = true;
  EXPECT_TRUE(Call(api::GetUserStats(), [](const Answer& a) { EXPECT_TRUE(api::StoreUserStats(a)); }));
  EXPECT_EQ(Database::Ensure().GetString(Key::COIN), coins);
}

}  // namespace
}  // namespace qp::test
