// The main menu and the profile driven through their controls: the player's strip and its delayed
// refresh, the games-service sign-in by login type, the quit dialog on the back key, the buttons of
// the friends' screens, the coin keys' failure, the profile tabs, the statistics page and the phone number.

#include <gtest/gtest.h>

#include <algorithm>

#include "LobbyFixture.h"
#include "backend/OfflineSession.h"
#include "engine/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "lobby/MenuPage.h"
#include "shell/Loading.h"

namespace qp::test {
namespace {

// Runs the menu on a simulated clock and checks it from outside, through text, visibility, alerts,
// sounds, the log and the stored values. A test usually opens the menu for one login type with
// OpenSettled, presses objects found by path, and reads back what changed. The expected strip
// belongs to a stored player named Ann at level 3 with 2000 coins. Many tests loop over cases in
// one session, so the log, the played sounds or the popup are cleared between steps to keep an old
// result from passing as a new one.
class MenuTest : public LobbyFixture {
 protected:
  // Runs past the strip's refresh. At 2.0 seconds the strip is still empty and at 2.2 it is
  // filled, so a test that skips this wait would read blank fields.
  void OpenSettled(LoginType type) {
    OpenMenu(type);
    t.RunFor(2.2);
  }
  float BarFill() { return Object(std::string(kMenu) + "TopBar/XPBar/Fill")->GetComponent<Image>()->fillAmount; }
  Slider* ProfileTabs() { return Object(std::string(kProfile) + "Tabs")->GetComponent<Slider>(); }
  InputField* NumberInput() {
    return Object("MainMenuCanvas/ProfilePanel/EditNumberWindow/Card/NumberInput")->GetComponent<InputField>();
  }
};

TEST_F(MenuTest, TheStripShowsTheStoredPlayerTwoPointOneSecondsAfterTheMenuIsShown) {
  OpenMenu(LoginType::GUEST);
  // Stops just short of the refresh. The empty name here proves the delay, which the filled strip
  // further down could not do alone.
  t.RunFor(2.0);
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/UserName"), "");
  EXPECT_FALSE(Loading::Instance->isShown()) << "nothing is waited for yet";
  // Each entry joins the playing object and its clip with a colon. The search asks only that the
  // music is among them, so other sounds may be audible too.
  const std::vector<std::string> audible = t.audio().Audible();
  EXPECT_NE(std::find(audible.begin(), audible.end(), "musicPlayer:ac_music"), audible.end()) << "the menu music plays";
  // Brings the total to 2.2 seconds, just beyond the refresh.
  t.RunFor(0.2);
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/UserName"), "Ann");
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/Coins/CoinValue"), "2000");
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/LevelBadge/XPLevel"), "3");
  EXPECT_FLOAT_EQ(BarFill(), 0.42f);
  EXPECT_FALSE(Loading::Instance->isShown()) << "a player without a picture leaves no overlay up";
}

TEST_F(MenuTest, OfflineBeforeAnyLoginHasStoredAProfileTheStripShowsDashesNotBlanks) {
  OfflineSession::Begin(t.engine());
  t->sceneManager().LoadScene(kMainMenuScene);
  t.RunFor(2.4);
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/UserName"), "Player");
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/Coins/CoinValue"), "\u2013");
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/LevelBadge/XPLevel"), "\u2013");
  // The first stored balance replaces the dash.
  Database::Ensure().PutString(Key::COIN, "300");
  t.Frame();
  EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/Coins/CoinValue"), "300");
}

TEST_F(MenuTest, TheExperienceBarReadsTheStoredProgressAndIsEmptyForAnythingButANumber) {
  struct Case {
    const char* stored;
    // The whole string must be a number, so "0.4x" gives 0 and not 0.4. Numbers outside the range
    // stop at its nearer end: 1.7 fills the bar to 1 and -0.2 empties it. "nan" has a case of its
    // own because comparisons with NaN are false, and a plain clamp could let it through.
    float fill;
  } cases[] = {{"0.42", 0.42f}, {"0.99", 0.99f}, {"0", 0}, {"null", 0}, {"", 0}, {"0.4x", 0}, {"1.7", 1}, {"-0.2", 0},
               {"nan", 0}};
  OpenSettled(LoginType::GUEST);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Database::Ensure().PutString(Key::XP_VALUE, c.stored);
    // Calling the refresh directly spares each case the delay; the menu is opened just once for
    // all of them.
    MenuPage::reference->SetInfoDetails();
    EXPECT_FLOAT_EQ(BarFill(), c.fill);
  }
}

TEST_F(MenuTest, EmailAndFacebookPlayersAreSignedInToTheGamesServiceAndPostTheirCoinsGuestsAreNot) {
  struct Case {
    LoginType type;
    bool signedIn;
  } cases[] = {{LoginType::EMAIL, true}, {LoginType::FACEBOOK, true}, {LoginType::GUEST, false}, {LoginType::NO_LOGIN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(LoginDataManager::TypeCode(c.type));
    t.Restart();
    AgreeToGamesSignIn(true);  // and no score kept yet
    Boot();
    OpenSettled(c.type);
    EXPECT_EQ(Games()->IsSignedIn(), c.signedIn);
    ASSERT_EQ(Games()->scores.size(), c.signedIn ? 1u : 0u) << "a score is posted only when signed in";
    if (c.signedIn) {
      EXPECT_EQ(Games()->scores[0].leaderboardId, "leaderboard_king_of_coins");
      EXPECT_EQ(Games()->scores[0].score, 2000);
      EXPECT_TRUE(t.log().Contains("Successfully submited high score to leaderboard"));
      EXPECT_EQ(Games()->Standings("leaderboard_king_of_coins")[0].score, 2000) << "kept on this device";
    }
  }
}

TEST_F(MenuTest, TheGamesServiceAsksOnceAndADeclinedSignInIsAnnouncedAndPostsNoScore) {
  const std::string screen = "GamesCanvas/SignIn";
  AgreeToGamesSignIn(false);
  OpenMenu(LoginType::EMAIL);
  ASSERT_TRUE(Shown(screen)) << "the service asks on its own screen";
  Press(screen + "/Card/CancelButton");
  EXPECT_FALSE(Shown(screen));
  EXPECT_EQ(Alert(), "Google Login Failed");
  EXPECT_TRUE(t.log().Contains("Google Play Game Services Login Failed"));
  t.RunFor(2.2);
  EXPECT_TRUE(Games()->scores.empty());

  // Back in the menu later in the run: the service does not ask again.
  PopupManager::reference->ClosePopup();
  t->sceneManager().LoadScene(kMainMenuScene);
  t.RunFor(0.2);
  EXPECT_FALSE(Shown(screen));
  EXPECT_EQ(Alert(), "");

  // Agreeing is kept on the device: the next run signs in without asking.
  t.Restart();
  AgreeToGamesSignIn(false);
  Boot();
  OpenMenu(LoginType::EMAIL);
  Press(screen + "/Card/SignInButton");
  EXPECT_TRUE(Games()->IsSignedIn());
  t.Restart();
  Boot();
  OpenMenu(LoginType::EMAIL);
  EXPECT_FALSE(Shown(screen));
  EXPECT_TRUE(Games()->IsSignedIn());
}

TEST_F(MenuTest, TheBackKeyTogglesTheQuitDialogWhoseButtonsStayOrQuit) {
  const std::string popup = std::string(kMenu) + "QuitPopup";
  OpenSettled(LoginType::GUEST);
  EXPECT_FALSE(Shown(popup));
  PressKey(KeyCode::Escape);
  ASSERT_TRUE(Shown(popup));
  // Kept for the checks below, which read the window's size again while the dialog is closed.
  RectTransform* window = Object(popup + "/Window")->rectTransform();
  EXPECT_EQ(window->sizeDelta, (Vector2{-80, -1360})) << "sized for no ad";
  PressKey(KeyCode::Escape);
  EXPECT_FALSE(Shown(popup));

  // Resizes the dialog while it is closed. The height in sizeDelta goes from -1360 to -540, which
  // makes the window 820 units taller, and the position stays centred on its anchor.
  MenuPage::reference->ResizeQuitPopup(true);
  EXPECT_EQ(window->sizeDelta, (Vector2{-80, -540}));
  EXPECT_EQ(window->anchoredPosition, (Vector2{0, 0}));

  // Staying is tried before quitting, since quitRequested is still false at this point and would
  // already be true in the other order.
  PressKey(KeyCode::Escape);
  Press(popup + "/Window/StayButton");
  EXPECT_FALSE(Shown(popup));
  EXPECT_FALSE(t->application().quitRequested);
  PressKey(KeyCode::Escape);
  Press(popup + "/Window/QuitButton");
  EXPECT_TRUE(t->application().quitRequested);
}

TEST_F(MenuTest, ThePrivateRoomTileAndTheBuddiesButtonClickAndOpenTheirMenus) {
  const struct {
    const char* button;
    const char* panel;
  } cases[] = {{"PrivateRoomButton", "PrivateRoomMenu"}, {"Dock/BuddiesButton", "BuddyPanel"}};
  OpenSettled(LoginType::GUEST);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    t.audio().played.clear();
    Open(std::string(kMenu) + c.button);
    EXPECT_EQ(Object(std::string(kMenu) + c.panel)->GetComponent<Animator>()->currentState(), "Shown");
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(Alert(), "");
    Press(std::string(kMenu) + c.panel + "/Card/CloseButton");
    t.RunFor(0.5);
  }
}

TEST_F(MenuTest, AFailedCoinChangeIsOnlyLoggedAndLeavesTheBalance) {
  OpenSettled(LoginType::GUEST);
  for (KeyCode key : {KeyCode::A, KeyCode::D}) {
    // Both keys log the same failure, so without this the line logged for A would also satisfy the
    // check for D.
    t.log().Clear();
    PressKey(key);
    EXPECT_TRUE(t.log().Contains("Failure................check the connectivity"));
    EXPECT_EQ(Alert(), "");
    EXPECT_FALSE(Loading::Instance->isShown());
    // Compares the stored balance as well as the shown one, so that a change reaching only one of
    // them is noticed.
    EXPECT_EQ(Stored(Key::COIN), "2000");
    EXPECT_EQ(TextAt(std::string(kMenu) + "TopBar/Coins/CoinValue"), "2000");
  }
}

TEST_F(MenuTest, TheProfileTabFollowsTheSliderValueAndTheTabButtonsSetIt) {
  struct Case {
    float value;
    // The middle belongs to the first tab: 0.5 still selects tab 0, and 0.51 is enough for tab 1.
    int tab;
  } cases[] = {{0, 0}, {0.3f, 0}, {0.5f, 0}, {0.51f, 1}, {0.9f, 1}, {1, 1}};
  const char* names[] = {"VS MOBILE", "VS MULTIPLAYER"};
  const char* panels[] = {"MobileStats", "MultiplayerStats"};
  OpenSettled(LoginType::GUEST);
  Open(std::string(kMenu) + "TopBar/ProfileButton");
  EXPECT_FALSE(Shown(std::string(kProfile) + "Tabs/Tab0")) << "tab 0 starts selected";
  // The selected tab shows its panel and hides its own button, and the other tab does the reverse.
  // For tab 1 the title is "VS MULTIPLAYER", MultiplayerStats and Tab0 are shown, and MobileStats
  // and Tab1 are hidden.
  auto expectTab = [&](int tab) {
    EXPECT_EQ(TextAt(std::string(kProfile) + "Tabs/Highlight/Title"), names[tab]);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(Shown(std::string(kProfile) + panels[i]), i == tab) << panels[i];
      EXPECT_EQ(Shown(std::string(kProfile) + "Tabs/Tab" + std::to_string(i)), i != tab) << "Tab" << i;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ProfileTabs()->set_value(c.value);
    expectTab(c.tab);
  }
  // The last case left the slider at 1, so tab 1 is selected and the button of tab 0 is there to
  // be pressed. The buttons set 0.4 and 0.9, values inside each half and not at its ends.
  Press(std::string(kProfile) + "Tabs/Tab0");
  EXPECT_FLOAT_EQ(ProfileTabs()->value(), 0.4f);
  expectTab(0);
  Press(std::string(kProfile) + "Tabs/Tab1");
  EXPECT_FLOAT_EQ(ProfileTabs()->value(), 0.9f);
  expectTab(1);
}

TEST_F(MenuTest, EachOpeningOfTheProfileFetchesTheStatisticsAndFillsThePageTwoSecondsLater) {
  OpenSettled(LoginType::GUEST);
  Database& db = Database::Ensure();
  // The alert is the evidence that a request was made. As the request fails, the figures checked
  // afterwards can come only from the stored values.
  auto open = [&] {
    Open(std::string(kMenu) + "TopBar/ProfileButton");
    EXPECT_EQ(Alert(), "Get Profile Details Failure") << "the statistics were asked for (and the network is down)";
  };
  // The four figures all differ, so a win shown as a loss, or a mobile figure on the multiplayer
  // page, cannot pass unnoticed.
  db.PutString(Key::MOBILE_WIN, "4");
  db.PutString(Key::MOBILE_LOSS, "2");
  db.PutString(Key::MULTIPLAYER_WIN, "7");
  db.PutString(Key::MULTIPLAYER_LOSS, "1");
  open();
  EXPECT_EQ(TextAt(std::string(kProfile) + "MobileStats/Wins"), "0") << "filled only after the delay";
  t.RunFor(1.6);
  EXPECT_EQ(TextAt(std::string(kProfile) + "MobileStats/Wins"), "4");
  EXPECT_EQ(TextAt(std::string(kProfile) + "MobileStats/Losses"), "2");
  EXPECT_EQ(TextAt(std::string(kProfile) + "UserName"), "Ann");
  EXPECT_EQ(TextAt(std::string(kProfile) + "CoinValue"), "2000");
  Press(std::string(kProfile) + "Tabs/Tab1");
  EXPECT_EQ(TextAt(std::string(kProfile) + "MultiplayerStats/Wins"), "7");
  EXPECT_EQ(TextAt(std::string(kProfile) + "MultiplayerStats/Losses"), "1");

  Press(std::string(kProfile) + "CloseButton");
  // Gives the panel time to close, so that the next call is a real second opening.
  t.RunFor(0.5);
  // Changes the stored figure from 7 to 8 while the profile is closed. Text left over from the
  // first opening would still read 7, so the check at the end needs a second fill.
  db.PutString(Key::MULTIPLAYER_WIN, "8");
  open();
  t.RunFor(2.1);
  EXPECT_EQ(TextAt(std::string(kProfile) + "MultiplayerStats/Wins"), "8");
}

TEST_F(MenuTest, APhoneNumberIsSentOnlyWhenItIsExactlyTenCharactersLong) {
  // Only the length decides, so ten letters are sent just as ten digits are, while nine, eleven or
  // no characters are refused. The last case takes three bytes for each character in UTF-8, so a
  // count of bytes would refuse it.
  struct Case {
    const char* typed;
    bool sent;
  } cases[] = {
      {"012345678", false},
      {"01234567890", false},
      {"", false},
      {"0123456789", true},
      {"abcdefghij", true},
      // Ten characters in twenty bytes.
      {"\u0966\u0967\u0968\u0969\u096A\u096B\u096C\u096D\u096E\u096F", true},
  };
  OpenSettled(LoginType::GUEST);
  Open(std::string(kMenu) + "TopBar/ProfileButton");
  EXPECT_EQ(TextAt(std::string(kProfile) + "NumberText"), "Number not registered");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each round opens the window here and cancels it at the end, so every case starts from a
    // closed window and can check that the previous text is gone.
    Press(std::string(kProfile) + "EditNumberButton");
    ASSERT_TRUE(Shown("MainMenuCanvas/ProfilePanel/EditNumberWindow"));
    EXPECT_EQ(NumberInput()->text(), "") << "the window opens empty";
    NumberInput()->set_text(c.typed);
    // Drops the failure line of an earlier case, which would otherwise count for this one.
    t.log().Clear();
    Press("MainMenuCanvas/ProfilePanel/EditNumberWindow/Card/SaveButton");
    // The network is down: a number that was sent fails with the update's own alert.
    EXPECT_EQ(Alert(), c.sent ? "Couldn't update mobile number" : "Please enter a valid number");
    EXPECT_EQ(t.log().Contains("Failed -> Mobile Number Update"), c.sent);
    EXPECT_TRUE(Shown("MainMenuCanvas/ProfilePanel/EditNumberWindow")) << "the window stays open";
    // A number reaches the store only after the update succeeds, so neither a refused number nor
    // one whose request failed may leave the key behind.
    EXPECT_FALSE(Database::Ensure().HasKey(Key::MOBILE_NUMBER));
    Press("MainMenuCanvas/ProfilePanel/EditNumberWindow/Card/CancelButton");
    EXPECT_FALSE(Shown("MainMenuCanvas/ProfilePanel/EditNumberWindow"));
  }
}

TEST_F(MenuTest, TheProfileShowsTheStoredNumberEachTimeItOpens) {
  OpenSettled(LoginType::GUEST);
  // Stored after the menu has settled, so the profile has to read it when it opens. Unlike the
  // statistics, the number is there without a further wait.
  Database::Ensure().PutString(Key::MOBILE_NUMBER, "0123456789");
  Open(std::string(kMenu) + "TopBar/ProfileButton");
  EXPECT_EQ(TextAt(std::string(kProfile) + "NumberText"), "0123456789");
}

}  // namespace
}  // namespace qp::test
