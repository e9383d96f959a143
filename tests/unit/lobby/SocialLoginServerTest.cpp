// The social login against the reference server, through the login page, the local provider's dialog
// and the settings: cancelled, a first login that signs up, a log-out and a login again that the
// backend answers with "E0112" and turns into a login of the same account, the remembered player
// logged in at the next start without a dialog, and the friends who play listed in the buddy menu
// from the ids the provider gave, after the game left out the ones no backend should see.

#include <gtest/gtest.h>

#include <ctime>

#include "LobbyServerFixture.h"
#include "backend/FacebookController.h"

namespace qp::test {
namespace {

constexpr const char* kBuddies = "MainMenuCanvas/BuddyPanel/Card/";

class SocialLoginServerTest : public LobbyServerFixture {
 protected:
  void SocialButton() {
    OpenLogin();
    Press("LoginCanvas/FacebookButton");
  }
  void ReachMenu() {
    ASSERT_TRUE(Until([&] { return Scene() == kMainMenuScene; })) << Alert() << server->Output();
    WaitForTheStrip();
  }
  // An account of another player of the provider, made as a social sign-up makes it.
  void SignUpElsewhere(const std::string& socialId, const std::string& firstName) {
    api::FacebookProfile profile;
    profile.firstName = firstName;
    profile.socialId = socialId;
    profile.socialProof = LocalSocialLogin::Sign(LocalSocialLogin::kDevelopmentKey, "F", socialId, std::time(nullptr));
    ASSERT_EQ(Call(api::SignUpFacebook(profile)).status(), "1") << server->Output();
  }
};

TEST_F(SocialLoginServerTest, CancelledThenASignUpThenALoginAgainAsTheSameAccountAndAtTheNextStartWithoutAsking) {
  SocialButton();
  CancelSocialLogin();
  Settle(0.5);
  EXPECT_EQ(Scene(), kLoginScene);
  EXPECT_EQ(Stored(Key::IS_ALREADY_LOGIN), "0");
  EXPECT_EQ(Stored(Key::IS_ALREADY_FACEBOOK_LOGIN), "0");
  EXPECT_FALSE(LoginDataManager::reference->LoginStatus());
  EXPECT_EQ(Alert(), "");

  Press("LoginCanvas/FacebookButton");
  AnswerSocialLogin("Ann Example");
  ReachMenu();
  EXPECT_TRUE(t.log().Contains("FacebookSignUpAPICall->Friend IDs CSV is NULL"));
  EXPECT_FALSE(t.log().Contains("LoginApiCall")) << "a new account: the sign-up was enough";
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/UserName"), Stored(Key::USER_NAME));
  EXPECT_EQ(LoginDataManager::reference->GetLoginType(), LoginType::FACEBOOK);
  EXPECT_EQ(Stored(Key::IS_ALREADY_FACEBOOK_LOGIN), "1");
  const std::string account = Stored(Key::USER_ID);
  ASSERT_FALSE(account.empty());

  // The settings' log-out, and the login page asks again.
  Open(std::string(kMenu) + "TopBar/SettingsButton");
  ASSERT_EQ(TextAt(std::string(kAccount) + "FacebookButton/Text"), "LOGOUT");
  Press(std::string(kAccount) + "FacebookButton");
  ASSERT_TRUE(Until([&] { return Scene() == kLoginScene; }));
  EXPECT_FALSE(social->IsLoggedIn());
  t.log().Clear();
  Press("LoginCanvas/FacebookButton");
  AnswerSocialLogin("Ann Example");
  ReachMenu();
  EXPECT_TRUE(t.log().Contains("LoginApiCall->Friend IDs CSV is NULL")) << "E0112: the account is known";
  EXPECT_EQ(Stored(Key::USER_ID), account);

  // The next start of the login page logs the remembered player in through the kept session.
  t.log().Clear();
  t->sceneManager().LoadScene(kLoginScene);
  ASSERT_TRUE(Until([&] { return t.log().Contains("Auto login facebook"); }));
  EXPECT_FALSE(Shown("SocialCanvas/Login")) << "no dialog for a kept session";
  ReachMenu();
  EXPECT_EQ(Stored(Key::USER_ID), account);
  EXPECT_EQ(Call(api::GetUserStats()).status(), "1") << "the stored session is one the server knows";
}

TEST_F(SocialLoginServerTest, TheFriendsWhoPlayComeFromTheProvidersIdsLessTheOnesNoBackendShouldSee) {
  OpenLogin();
  SignUpElsewhere("ls-bea-1", "Bea");
  Press("LoginCanvas/FacebookButton");
  AnswerSocialLogin("Ann Example", "ls-bea-1, bad/id, ls-bea-1, ls-nobody-2");
  ReachMenu();
  EXPECT_TRUE(t.log().Contains("Friend IDs CSV = ls-bea-1,ls-nobody-2"));
  EXPECT_TRUE(t.log().Contains("SetData -> 2 friend ids left out"));

  Open(std::string(kMenu) + "Dock/BuddiesButton");
  Press(std::string(kBuddies) + "Tabs/FriendsTab");
  EXPECT_EQ(TextAt(std::string(kBuddies) + "TabTitle"), "Facebook Friends");
  const std::string bea = std::string(kBuddies) + "Friends/List/Viewport/Rows/Entry0/";
  ASSERT_TRUE(Until([&] { return Shown(bea + "Name"); })) << server->Output();
  EXPECT_EQ(TextAt(bea + "Name"), "Bea") << "the one of them who plays";
  EXPECT_EQ(TextAt(bea + "Level"), "Lvl 1");
  EXPECT_FALSE(Shown(std::string(kBuddies) + "Friends/List/Viewport/Rows/Entry1"));
  EXPECT_TRUE(Shown(std::string(kBuddies) + "Friends/ShareButton")) << "a social player shares the game";
}

}  // namespace
}  // namespace qp::test
