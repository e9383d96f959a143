// The settings panel driven through its controls: the sound and music switches and what they store,
// the account buttons of each login type, the games-service sign-in and sign-out with its screens,
// and the three ways out of the account.

#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "engine/ui/Slider.h"
#include "shell/SoundManager.h"

namespace qp::test {
namespace {

// Opens the settings panel over a settled menu and works its controls, then compares what the
// panel shows with the state behind it: the sound manager, the saved preferences, the stored login
// keys and the two local services. OpenSettings comes first in each test because the menu has
// already signed e-mail and Facebook players in to the games service by the time the panel
// appears. The tests on stored state restart the application or change scene, and look their
// objects up by path again afterwards.
class SettingsTest : public LobbyFixture {
 protected:
  void OpenSettings(LoginType type) {
    OpenMenu(type);
    t.RunFor(2.2);
    Open(std::string(kMenu) + "TopBar/SettingsButton");
  }
  Slider* SwitchSlider(const std::string& name) { return Object(kSettings + name)->GetComponent<Slider>(); }
};

// One row for each switch, so that both go through the same steps. The paths of the two buttons
// are built from the prefix: "Sound" gives SoundOnButton and SoundOffButton.
struct SwitchCase {
  const char* name;     // the switch's object
  const char* button;   // its buttons' prefix
  const char* onText;
  const char* offText;
  const char* prefsKey;
  // A plain function pointer, called anew for each check. The lambdas read SoundManager::reference
  // at that moment and not when the table is initialised, before any test has booted the
  // application.
  bool (*muted)();
};

const SwitchCase kSwitches[] = {
    {"SoundSwitch", "Sound", "SOUND ON", "SOUND OFF", SoundManager::sfxMutePrefsKey,
     [] { return SoundManager::reference->isMutedSFX; }},
    {"MusicSwitch", "Music", "MUSIC ON", "MUSIC OFF", SoundManager::musicMutePrefsKey,
     [] { return SoundManager::reference->isMutedMusic; }},
};

TEST_F(SettingsTest, EachSwitchMutesWithAClickUnmutesWithoutOneAndStoresItsState) {
  OpenSettings(LoginType::GUEST);
  // The sound switch comes first and ends switched on again. The music switch needs that, because
  // its click must be heard unmuted.
  for (const SwitchCase& s : kSwitches) {
    SCOPED_TRACE(s.name);
    const std::string path = std::string(kSettings) + s.name + "/";
    EXPECT_EQ(TextAt(path + "Highlight/Title"), s.onText);
    // Only the button for the opposite state is shown: OffButton while the sound is on, OnButton
    // while it is off.
    EXPECT_FALSE(Shown(path + s.button + "OnButton"));

    t.audio().played.clear();
    Press(path + s.button + "OffButton");
    // The buttons place the slider inside each half: 0.9 for off here, and 0.4 for on below.
    EXPECT_FLOAT_EQ(SwitchSlider(s.name)->value(), 0.9f);
    EXPECT_EQ(TextAt(path + "Highlight/Title"), s.offText);
    EXPECT_TRUE(s.muted());
    // The preference stores the mute and not the sound, so 1 means silent and 0 means audible.
    EXPECT_EQ(t->prefs().GetInt(s.prefsKey), 1);
    EXPECT_TRUE(Shown(path + s.button + "OnButton"));
    EXPECT_FALSE(Shown(path + s.button + "OffButton"));
    // Exactly one click must exist before the loop looks at it; with none, the loop would check
    // nothing and still pass.
    ASSERT_EQ(Clicks(), 1) << "switching off clicks";
    for (const auto& entry : t.audio().played) {
      if (entry.clip == "ac_buttonClick") {
        EXPECT_FALSE(entry.muted) << "the click plays before the mute";
      }
    }

    // Forgets the click of switching off, so that the count of 0 below speaks for this press
    // alone.
    t.audio().played.clear();
    Press(path + s.button + "OnButton");
    EXPECT_FLOAT_EQ(SwitchSlider(s.name)->value(), 0.4f);
    EXPECT_EQ(TextAt(path + "Highlight/Title"), s.onText);
    EXPECT_FALSE(s.muted());
    EXPECT_EQ(t->prefs().GetInt(s.prefsKey), 0);
    EXPECT_EQ(Clicks(), 0) << "switching on is silent";
  }
}

TEST_F(SettingsTest, SwitchesStandWhereTheStoredStateLeftThemAfterARestartWithoutAClick) {
  OpenSettings(LoginType::GUEST);
  // Mutes the music alone, so that after the restart the two switches must stand differently and a
  // state stored under the wrong key would show.
  Press(std::string(kSettings) + "MusicSwitch/MusicOffButton");
  t.Restart();
  Boot();
  OpenMenu(LoginType::GUEST);
  t.RunFor(2.2);
  // Restoring the stored state moves the slider to its place. A click heard here would mean that
  // this move was treated like a press.
  EXPECT_EQ(Clicks(), 0) << "nobody pressed anything";
  Open(std::string(kMenu) + "TopBar/SettingsButton");
  EXPECT_TRUE(SoundManager::reference->isMutedMusic);
  EXPECT_FALSE(SoundManager::reference->isMutedSFX);
  // The restored switch stands at the very end, 1.0, whereas the button leaves it at 0.9. Both
  // count as off.
  EXPECT_FLOAT_EQ(SwitchSlider("MusicSwitch")->value(), 1.0f);
  EXPECT_EQ(TextAt(std::string(kSettings) + "MusicSwitch/Highlight/Title"), "MUSIC OFF");
  EXPECT_EQ(TextAt(std::string(kSettings) + "SoundSwitch/Highlight/Title"), "SOUND ON");
}

TEST_F(SettingsTest, TheAccountButtonsFollowTheLoginType) {
  struct Case {
    LoginType type;
    const char* facebook;  // null: hidden
    const char* google;
    bool screens;
    bool logout;
  } cases[] = {
      // E-mail and Facebook players were signed in to the games service by the menu.
      {LoginType::EMAIL, "LOGIN", "SIGN OUT", true, true},
      {LoginType::FACEBOOK, "LOGOUT", "SIGN OUT", true, false},
      {LoginType::GUEST, nullptr, nullptr, false, true},
      // No text of its own and no action.
      {LoginType::NO_LOGIN, "", "SIGN IN", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LoginDataManager::TypeCode(c.type));
    t.Restart();
    Boot();
    OpenSettings(c.type);
    EXPECT_EQ(Shown(std::string(kAccount) + "FacebookButton"), c.facebook != nullptr);
    if (c.facebook) {
      EXPECT_EQ(TextAt(std::string(kAccount) + "FacebookButton/Text"), c.facebook);
    }
    EXPECT_EQ(Shown(std::string(kAccount) + "GoogleButton"), c.google != nullptr);
    if (c.google) {
      EXPECT_EQ(TextAt(std::string(kAccount) + "GoogleButton/Text"), c.google);
    }
    EXPECT_EQ(Shown(std::string(kAccount) + "LeaderboardButton"), c.screens);
    EXPECT_EQ(Shown(std::string(kAccount) + "AchievementButton"), c.screens);
    EXPECT_EQ(Shown(std::string(kAccount) + "LogoutButton"), c.logout);
    if (c.logout) {
      EXPECT_EQ(TextAt(std::string(kAccount) + "LogoutButton/Text"), "LOGOUT FROM ACCOUNT");
    }
    if (c.type == LoginType::NO_LOGIN) {
      Press(std::string(kAccount) + "FacebookButton");
      EXPECT_TRUE(social->askedPermissions.empty()) << "the button does nothing";
      EXPECT_EQ(Scene(), kMainMenuScene);
    }
  }
}

TEST_F(SettingsTest, SigningOutHidesTheServiceScreensAtOnceAndSigningInBringsThemBack) {
  OpenSettings(LoginType::EMAIL);
  Press(std::string(kAccount) + "GoogleButton");
  EXPECT_FALSE(Games()->IsSignedIn());
  EXPECT_EQ(TextAt(std::string(kAccount) + "GoogleButton/Text"), "SIGN IN");
  EXPECT_FALSE(Shown(std::string(kAccount) + "LeaderboardButton"));
  EXPECT_FALSE(Shown(std::string(kAccount) + "AchievementButton"));

  // Signed out, the service asks again on its own screen; the buttons follow its answer.
  Press(std::string(kAccount) + "GoogleButton");
  ASSERT_TRUE(Shown("GamesCanvas/SignIn"));
  EXPECT_EQ(TextAt(std::string(kAccount) + "GoogleButton/Text"), "SIGN IN");
  Press("GamesCanvas/SignIn/Card/SignInButton");
  EXPECT_TRUE(Games()->IsSignedIn());
  EXPECT_EQ(TextAt(std::string(kAccount) + "GoogleButton/Text"), "SIGN OUT");
  Press(std::string(kAccount) + "LeaderboardButton");
  EXPECT_TRUE(Shown("GamesCanvas/Leaderboard"));
  EXPECT_EQ(TextAt("GamesCanvas/Leaderboard/Card/Title"), "King of Coins");
  Press("GamesCanvas/Leaderboard/Card/CloseButton");
  Press(std::string(kAccount) + "AchievementButton");
  EXPECT_TRUE(Shown("GamesCanvas/Achievements"));
  EXPECT_EQ(TextAt("GamesCanvas/Achievements/Card/Summary"), "0 of 5 unlocked on this device");
  EXPECT_EQ(Alert(), "");
}

TEST_F(SettingsTest, LoggingOutOfTheAccountForgetsTheLoginAndLoadsTheLoginScene) {
  OpenSettings(LoginType::EMAIL);
  // Opening the panel went through a button too; clearing here leaves only the click of the logout
  // to be counted.
  t.audio().played.clear();
  Press(std::string(kAccount) + "LogoutButton");
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(Stored(Key::IS_ALREADY_LOGIN), "0");
  EXPECT_EQ(Stored(Key::IS_MANUAL_LOGIN), "0");
  EXPECT_FALSE(LoginDataManager::reference->LoginStatus());
  EXPECT_EQ(LoginDataManager::reference->GetLoginType(), LoginType::NO_LOGIN);
  // The stored keys and the login type change during the press itself, but the scene changes with
  // the next frame, so the scene can be checked only after it.
  t.Frame();
  EXPECT_EQ(Scene(), kLoginScene);
}

TEST_F(SettingsTest, AFacebookPlayerLogsOutOfFacebookAndTheAccount) {
  OpenSettings(LoginType::FACEBOOK);
  social->LogIn({}, {});
  t.Frame();
  AnswerSocialLogin("Ann Example");
  ASSERT_TRUE(social->IsLoggedIn());
  Database::Ensure().PutString(Key::IS_ALREADY_FACEBOOK_LOGIN, "1");
  Press(std::string(kAccount) + "FacebookButton");
  EXPECT_FALSE(social->IsLoggedIn());
  EXPECT_EQ(Stored(Key::IS_ALREADY_FACEBOOK_LOGIN), "0");
  EXPECT_EQ(Stored(Key::IS_ALREADY_LOGIN), "0");
  EXPECT_FALSE(LoginDataManager::reference->LoginStatus());
  t.Frame();
  EXPECT_EQ(Scene(), kLoginScene);
}

TEST_F(SettingsTest, ACancelledFacebookLoginStoresItAndSendsNothing) {
  OpenSettings(LoginType::EMAIL);
  Database::Ensure().PutString(Key::USER_TOKEN, "tok-1");
  Press(std::string(kAccount) + "FacebookButton");
  CancelSocialLogin();
  EXPECT_EQ(social->askedPermissions, (std::vector<std::string>{"public_profile", "email", "user_friends"}));
  EXPECT_TRUE(t.log().Contains("The Result.........."));
  EXPECT_EQ(Stored(Key::IS_ALREADY_FACEBOOK_LOGIN), "0");
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Stored(Key::USER_TOKEN), "tok-1");
  EXPECT_EQ(Scene(), kMainMenuScene);
}

TEST_F(SettingsTest, AFacebookConnectThatFailsKeepsTheSession) {
  OpenSettings(LoginType::EMAIL);
  Database::Ensure().PutString(Key::USER_TOKEN, "tok-1");
  Press(std::string(kAccount) + "FacebookButton");
  AnswerSocialLogin("Ann Example");
  t.Frame();
  EXPECT_EQ(Alert(), "Facebook Login Failure");
  EXPECT_TRUE(t.log().Contains("FacebookConnect->Friend IDs CSV is NULL"));
  EXPECT_EQ(Stored(Key::USER_TOKEN), "tok-1");
  EXPECT_EQ(Stored(Key::IS_ALREADY_FACEBOOK_LOGIN), "0") << "stored once, when the panel was set up";
}

}  // namespace
}  // namespace qp::test
