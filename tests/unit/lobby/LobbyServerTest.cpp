// The lobby against the real reference server (a fresh database on a free loopback port per test):
// a player logs in through the login scene, and the main menu's calls reach the backend: the strip and
// the picture, the coin keys, the statistics refresh, the phone number, the Facebook connect with
// the local social login's proof, and the logout that ends the session on the server.

#include <gtest/gtest.h>

#include "LobbyServerFixture.h"
#include "backend/ApiAnswers.h"
#include "backend/Configuration.h"
#include "engine/ui/Image.h"

namespace qp::test {
namespace {

// Has no trailing slash, unlike the other paths, because it names the window itself for Shown as
// well as serving as a prefix for its children.
constexpr const char* kNumberWindow = "MainMenuCanvas/ProfilePanel/EditNumberWindow";

class LobbyServerTest : public LobbyServerFixture {
 protected:
  std::string CoinText() { return TextAt(std::string(kMenu) + "TopBar/Coins/CoinValue"); }
  InputField* NumberInput() { return Object(std::string(kNumberWindow) + "/Card/NumberInput")->GetComponent<InputField>(); }
};

TEST_F(LobbyServerTest, AGuestReachesTheMenuWithItsNameCoinsAndPicture) {
  LogInAsGuest();
  const std::string name = Stored(Key::USER_NAME);
  EXPECT_EQ(name.rfind("Guest", 0), 0u) << name;
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/UserName"), name);
  EXPECT_EQ(CoinText(), "2000");
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/LevelBadge/XPLevel"), "1");
  Image* picture = Object(std::string(kMenu) + "TopBar/ProfileButton/Picture")->GetComponent<Image>();
  ASSERT_TRUE(picture->sprite && picture->sprite->texture);
  EXPECT_GT(picture->sprite->texture->width(), 1) << "the account's generated picture";
  EXPECT_EQ(Alert(), "");
  EXPECT_FALSE(Games()->IsSignedIn());
}

TEST_F(LobbyServerTest, TheMenuAnnouncesThePlayerToTheGameServerWhenItRefreshesTheStrip) {
  ConnectGameServer();
  LogInAsGuest();
  std::string answer;
  ASSERT_TRUE(Until([&] {
    for (const std::string& line : t.log().lines()) {
      if (line.find("The Response of Enter Game Area") != std::string::npos) answer = line;
    }
    return !answer.empty();
  })) << server->Output();
  EXPECT_NE(answer.find("\"status\":\"1\""), std::string::npos) << "the server bound the connection: " << answer;
}

TEST_F(LobbyServerTest, TheCoinKeysChangeTheBalanceOnTheServerAndAFailureLeavesItAsItWas) {
  LogInAsGuest();
  // A adds 100 and D takes 100 away, each through the server.
  PressKey(KeyCode::A);
  ASSERT_TRUE(Until([&] { return CoinText() == "2100"; })) << CoinText();
  EXPECT_EQ(Stored(Key::COIN), "2100");
  EXPECT_EQ(ServerCoins(), "2100");
  EXPECT_TRUE(t.log().Contains("The Coin............2100"));
  PressKey(KeyCode::D);
  // Pressed again without waiting for the first answer. 2100 - 100 - 100 = 1900 shows that both
  // changes counted.
  PressKey(KeyCode::D);
  ASSERT_TRUE(Until([&] { return CoinText() == "1900"; })) << CoinText();
  EXPECT_EQ(ServerCoins(), "1900");

  server->Kill();
  // Cleared so that the wait below can be met only by a failure logged after the server is gone.
  t.log().Clear();
  PressKey(KeyCode::A);
  ASSERT_TRUE(Until([&] { return t.log().Contains("Failure................"); }));
  // The store and the text change only on a successful answer, so both keep the last balance the
  // server confirmed.
  EXPECT_EQ(Stored(Key::COIN), "1900");
  EXPECT_EQ(CoinText(), "1900");
  EXPECT_EQ(Alert(), "") << "a failed coin change is only logged";
  EXPECT_FALSE(Loading::Instance->isShown());
}

TEST_F(LobbyServerTest, BackInTheMenuTheStripShowsTheBalanceTheServerSettledMeanwhile) {
  LogInAsGuest();
  // Settled behind the menu's back, as an online match's fee and pot are: the store still says 2000.
  ASSERT_EQ(Call(api::UpdateUserCoins(300)).status(), "1");
  EXPECT_EQ(Stored(Key::COIN), "2000");
  t->sceneManager().LoadScene(kMainMenuScene);
  WaitForTheStrip();
  ASSERT_TRUE(Until([&] { return CoinText() == "2300"; })) << CoinText();
  EXPECT_EQ(Stored(Key::COIN), "2300");
}

TEST_F(LobbyServerTest, OpeningTheProfileShowsTheStatisticsTheServerHoldsNow) {
  LogInAsGuest();
  // A result recorded behind the menu's back: the store still holds the login's figures.
  ASSERT_EQ(Call(api::SaveAiGame(true)).status(), "1");
  ASSERT_EQ(Call(api::SaveAiGame(false)).status(), "1");
  EXPECT_EQ(Stored(Key::MOBILE_WIN), "0");
  Open(std::string(kMenu) + "TopBar/ProfileButton");
  Settle(2.1);
  WaitForCalls();
  EXPECT_EQ(TextAt(std::string(kProfile) + "MobileStats/Wins"), "1");
  EXPECT_EQ(TextAt(std::string(kProfile) + "MobileStats/Losses"), "1");
  EXPECT_EQ(TextAt(std::string(kProfile) + "CoinValue"), ServerCoins());
  EXPECT_EQ(Stored(Key::MOBILE_WIN), "1");
  EXPECT_TRUE(t.log().Contains("The user stats Success................"));
  EXPECT_EQ(Alert(), "");
}

TEST_F(LobbyServerTest, APhoneNumberIsStoredWhenTheServerTakesItAndTheWindowStaysOpenWhenItDoesNot) {
  LogInAsGuest();
  Open(std::string(kMenu) + "TopBar/ProfileButton");
  ASSERT_TRUE(Until([&] { return !Loading::Instance->isShown(); })) << "the profile's calls end";
  Press(std::string(kProfile) + "EditNumberButton");
  NumberInput()->set_text("0123456789");
  Press(std::string(kNumberWindow) + "/Card/SaveButton");
  // The window closing is the sign of success; after a refusal it would stay and the wait would
  // run out, printing the alert.
  ASSERT_TRUE(Until([&] { return !Shown(kNumberWindow); })) << Alert();
  EXPECT_EQ(Stored(Key::MOBILE_NUMBER), "0123456789");
  EXPECT_EQ(TextAt(std::string(kProfile) + "NumberText"), "0123456789");
  EXPECT_TRUE(t.log().Contains("Updated Mobile Number -> 0123456789"));

  // Ten characters, but not a number the server takes.
  Press(std::string(kProfile) + "EditNumberButton");
  NumberInput()->set_text("abcdefghij");
  Press(std::string(kNumberWindow) + "/Card/SaveButton");
  ASSERT_TRUE(Until([&] { return !Alert().empty(); }));
  EXPECT_EQ(Alert(), "Couldn't update mobile number");
  EXPECT_TRUE(Shown(kNumberWindow));
  // The refused number must not replace the earlier one in the store.
  EXPECT_EQ(Stored(Key::MOBILE_NUMBER), "0123456789");
  EXPECT_FALSE(Loading::Instance->isShown());
}

TEST_F(LobbyServerTest, ConnectingFacebookFromTheSettingsAttachesTheSocialAccountWithANewSession) {
  LogInByEmail("ann@example.com");
  const std::string oldToken = Stored(Key::USER_TOKEN);
  Open(std::string(kMenu) + "TopBar/SettingsButton");
  ASSERT_EQ(TextAt(std::string(kAccount) + "FacebookButton/Text"), "LOGIN");
  Press(std::string(kAccount) + "FacebookButton");
  AnswerSocialLogin("Ann Example", "fb.friend.1, fb.friend.2");
  ASSERT_TRUE(Until([&] { return !Alert().empty(); }));
  EXPECT_EQ(Alert(), "Facebook account connected") << server->Output();
  EXPECT_TRUE(t.log().Contains("FacebookConnect->Friend IDs CSV is NOT NULL"));
  EXPECT_EQ(Stored(Key::IS_ALREADY_FACEBOOK_LOGIN), "1");
  const std::string newToken = Stored(Key::USER_TOKEN);
  EXPECT_FALSE(newToken.empty());
  EXPECT_NE(newToken, oldToken) << "the connect hands out a new session";
  EXPECT_EQ(Call(api::GetUserStats()).status(), "1") << "and the stored session is the one the server knows";
  EXPECT_EQ(LoginDataManager::reference->GetLoginType(), LoginType::EMAIL) << "the remembered login stays";
}

TEST_F(LobbyServerTest, AProofSignedWithAnotherKeyIsRefusedAndTheSessionKept) {
  social = std::make_shared<LocalSocialLogin>(t->application().persistentDataPath / "other-social-login.json",
                                              "a-key-the-server-does-not-share");
  t->services().Provide<SocialLogin>(social);
  LogInByEmail("ann@example.com");
  const std::string oldToken = Stored(Key::USER_TOKEN);
  Open(std::string(kMenu) + "TopBar/SettingsButton");
  Press(std::string(kAccount) + "FacebookButton");
  AnswerSocialLogin("Ann Example");
  ASSERT_TRUE(Until([&] { return !Alert().empty(); }));
  EXPECT_EQ(Alert(), "Facebook Login Failure");
  EXPECT_EQ(Stored(Key::USER_TOKEN), oldToken);
  EXPECT_EQ(Call(api::GetUserStats()).status(), "1");
}

TEST_F(LobbyServerTest, LoggingOutEndsTheSessionOnTheServerAndForgetsItsTokenButNotTheAccount) {
  struct Case {
    const char* name;
    LoginType type;
    const char* button;
  } cases[] = {{"the account's logout", LoginType::EMAIL, "LogoutButton"},
               {"the Facebook logout", LoginType::FACEBOOK, "FacebookButton"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogInByEmail("ann" + std::to_string(++n) + "@example.com");
    if (c.type == LoginType::FACEBOOK) LoginDataManager::reference->SetLoginDataFacebook();
    const std::string token = Stored(Key::USER_TOKEN), userId = Stored(Key::USER_ID);
    Open(std::string(kMenu) + "TopBar/SettingsButton");
    Press(std::string(kAccount) + c.button);
    ASSERT_TRUE(Until([&] { return Scene() == kLoginScene; }));
    EXPECT_EQ(Stored(Key::USER_TOKEN), "");
    EXPECT_EQ(Stored(Key::USER_SESSION_ID), "");
    EXPECT_EQ(Stored(Key::USER_ID), userId) << "the rest of the account stays until the next login";
    EXPECT_EQ(LoginDataManager::reference->GetLoginType(), LoginType::NO_LOGIN);
    WaitForCalls();
    EXPECT_TRUE(t.log().Contains("LogOutOfServer -> the server ended the session")) << server->Output();
    Database::Ensure().PutString(Key::USER_TOKEN, token);
    EXPECT_EQ(Call(api::GetUserStats()).status(), "15") << "the old token opens nothing on the server";
  }
}

}  // namespace
}  // namespace qp::test
