// The coin and reward screens of the main menu driven through their controls, without a backend (every
// call fails at once, as with no network): the daily bonus and its clock, the spin wheel's turn and
// its waiting time, the weekly leaderboard's rows, the store's purchase sheet (cancelled, declined, and
// pressed before the store answered), the house ads (the free-coins video closed early, the fallback,
// the banners), the board backgrounds and the next match's backdrop, and the games service's
// achievements kept on this device.

#include <gtest/gtest.h>

#include <cmath>

#include "economy/BonusTimer.h"
#include "economy/CoinSelectionPage.h"
#include "economy/DailyBonusController.h"
#include "economy/LeaderboardEntryPrefab.h"
#include "economy/MissionDataManager.h"
#include "economy/PurchaseManager.h"
#include "economy/SpinWheel.h"
#include "economy/TimeLeft.h"
#include "economy/VideoAdsManager.h"
#include "engine/Camera.h"
#include "engine/ui/Image.h"
#include "match/GameBGManager.h"
#include "platform/games/GPGSIds.h"
#include "shell/Loading.h"
#include "unit/economy/GameSettings.h"
#include "unit/lobby/LobbyFixture.h"

namespace qp::test {
namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
const std::string kBonus = std::string(kMenu) + "DailyBonus/Popup/Card/";
const std::string kWheel = std::string(kMenu) + "SpinWheelPanel/Card/";
const std::string kSheet = "StoreCanvas/PurchaseSheet/Card/";
const std::string kVideo = "VideoCanvas/Video/";

class EconomyTest : public LobbyFixture {
 protected:
  void SetUp() override {
    t->services().Provide<Settings>(settings);
    LobbyFixture::SetUp();
  }
  void Reboot() {
    t.Restart();
    t->services().Provide<Settings>(settings);
    Boot();
  }
  std::string Id(std::string_view name) { return GPGSIds::Get(settings.get(), name); }

  void OpenSettled(LoginType type = LoginType::GUEST) {
    OpenMenu(type);
    t.RunFor(2.2);
  }
  DailyBonusController* Bonus() { return Object(std::string(kMenu) + "DailyBonus")->GetComponent<DailyBonusController>(); }
  SpinWheel* Wheel() { return Object(kWheel + "Wheel")->GetComponent<SpinWheel>(); }
  std::shared_ptr<Settings> settings = GameSettings();
  // The device's clock, as the bonus reads it.
  std::uint64_t clock = 638'000'000'000'000'000ULL;
  void UseTestClock() { Bonus()->now = [this] { return clock; }; }
};

TEST(TimeLeftTest, HoursMinutesAndSecondsInTwoDigitsEach) {
  struct Case {
    double seconds;
    const char* shown;
  } cases[] = {{86400, "24 : 00 : 00"}, {60, "00 : 01 : 00"}, {59.9, "00 : 00 : 59"}, {3723, "01 : 02 : 03"},
               {0, "00 : 00 : 00"},     {-5, "00 : 00 : 00"}, {NAN, "00 : 00 : 00"}};
  for (const Case& c : cases) EXPECT_EQ(economy::FormatTimeLeft(c.seconds), c.shown) << c.seconds;
}

TEST_F(EconomyTest, TheFirstBonusIsDueAtOnceAndCountsAsClaimedEvenWhenItsCreditFails) {
  OpenSettled();
  UseTestClock();
  Press(std::string(kMenu) + "Dock/BonusButton");
  ASSERT_TRUE(Shown(kBonus + "Received"));
  EXPECT_FALSE(Shown(kBonus + "NotReady"));
  EXPECT_EQ(TextAt(kBonus + "Received/CoinsText"), "200");
  EXPECT_EQ(t->prefs().GetString("DailyBonusTimer"), std::to_string(clock)) << "saved before the coins are asked for";
  EXPECT_TRUE(t.log().Contains("Failure................check the connectivity"));
  EXPECT_EQ(Stored(Key::COIN), "2000") << "no answer, no coins";
  EXPECT_FALSE(Loading::Instance->isShown());

  Press(kBonus + "Received/CollectButton");
  clock += 10 * kTicksPerSecond;
  Press(std::string(kMenu) + "Dock/BonusButton");
  EXPECT_TRUE(Shown(kBonus + "NotReady")) << "the failed credit still counts";
  EXPECT_EQ(TextAt(kBonus + "NotReady/Clock/TimerText"), "23 : 59 : 50");
}

TEST_F(EconomyTest, APopupLeftOpenOnTheWaitClaimsWhenThePeriodHasPassed) {
  t->prefs().SetString("DailyBonusTimer", std::to_string(clock));
  OpenSettled();
  UseTestClock();
  clock += (23 * 3600 + 59 * 60) * kTicksPerSecond;
  Press(std::string(kMenu) + "Dock/BonusButton");
  ASSERT_TRUE(Shown(kBonus + "NotReady"));
  EXPECT_EQ(TextAt(kBonus + "NotReady/Clock/TimerText"), "00 : 01 : 00");
  clock += 60 * kTicksPerSecond;
  t.Frame();
  EXPECT_FALSE(Shown(kBonus + "Received")) << "exactly the period is not past it";
  clock += kTicksPerSecond / 1000 * 2;
  t.Frame();
  EXPECT_TRUE(Shown(kBonus + "Received"));
  EXPECT_EQ(t->prefs().GetString("DailyBonusTimer"), std::to_string(clock));
}

TEST_F(EconomyTest, TheDeviceClockDecidesTheBonusSetForwardItIsDueSetBackItWaitsLonger) {
  struct Case {
    long long secondsAfterClaim;
    bool due;
    const char* left;
  } cases[] = {{25 * 3600, true, nullptr}, {-3600, false, "24 : 00 : 00"}, {3600, false, "23 : 00 : 00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsAfterClaim);
    Reboot();
    t->prefs().SetString("DailyBonusTimer", std::to_string(clock));
    OpenSettled();
    UseTestClock();
    Bonus()->now = [this, c] { return clock + static_cast<std::uint64_t>(c.secondsAfterClaim * static_cast<long long>(kTicksPerSecond)); };
    Press(std::string(kMenu) + "Dock/BonusButton");
    EXPECT_EQ(Shown(kBonus + "Received"), c.due);
    if (c.left) {
      EXPECT_EQ(TextAt(kBonus + "NotReady/Clock/TimerText"), c.left);
    }
  }
}

TEST_F(EconomyTest, TheWheelLandsTheDrawnSegmentUnderThePointerAfterItsExtraTurns) {
  struct Case {
    int turns;
    int segment;
    int prize;
  } cases[] = {{1, 0, 50}, {2, 3, 200}, {3, 7, 1000}, {1, 5, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    Reboot();
    OpenSettled();
    Press(std::string(kMenu) + "Dock/SpinButton");
    SpinWheel* wheel = Wheel();
    wheel->randomRange = [c](int min, int max) { return max == 3 && min == 1 ? c.turns : max == 7 ? c.segment : 0; };
    ASSERT_TRUE(Shown(kWheel + "SpinButton")) << "no waiting time yet: the wheel is free";
    Press(kWheel + "SpinButton");
    EXPECT_FALSE(Object(kWheel + "SpinButton")->GetComponent<Button>()->interactable) << "one spin at a time";
    t.RunFor(3.0 * c.turns - 0.2);
    EXPECT_FALSE(t.log().Contains("Prize: ")) << "a spin lasts 3 s per extra turn";
    t.RunFor(0.4);
    EXPECT_TRUE(t.log().Contains("Prize: " + std::to_string(c.prize)));
    EXPECT_NEAR(wheel->transform()->localEulerAngles().z, std::fmod(45.0f * static_cast<float>(c.segment) + 15, 360), 0.01);
    // No backend: the report fails, the wheel stays ready and nothing is credited.
    EXPECT_EQ(Alert(), "Bonus Data Not Updated To Server");
    EXPECT_TRUE(Shown(kWheel + "SpinButton"));
    EXPECT_TRUE(Object(kWheel + "SpinButton")->GetComponent<Button>()->interactable);
    EXPECT_EQ(Stored(Key::COIN), "2000");
  }
}

TEST_F(EconomyTest, AWheelOpenedWhileItsTimerRunsShowsTheTimeLeftInsteadOfTheSpinButton) {
  OpenSettled();
  BonusTimer::Instance->StartTimer(3600);
  t.Frame();
  Press(std::string(kMenu) + "Dock/SpinButton");
  EXPECT_FALSE(Shown(kWheel + "SpinButton"));
  EXPECT_FALSE(Shown(kWheel + "Footer"));
  EXPECT_TRUE(Shown(kWheel + "Waiting"));
  t.RunFor(1.0);
  EXPECT_EQ(TextAt(kWheel + "Waiting/Clock/TimerText"), "00 : 59 : 58");
  Press(kWheel + "CloseButton");
  EXPECT_EQ(Stored(Key::PENDING_TIME), "3598") << "closing keeps the time left";
  EXPECT_TRUE(t.log().Contains("Hiding spinWheelBannerView"));
}

TEST_F(EconomyTest, ALeaderboardRowShowsItsCrownAndItsRewardByRank) {
  struct Case {
    int rank;
    const char* crown;  // null: none
    const char* reward;
  } cases[] = {{1, "CrownGold", "Rs 100"}, {2, "CrownSilver", "Rs 90"}, {3, "CrownBronze", "Rs 80"},
               {4, nullptr, "Rs 70"},      {10, nullptr, "Rs 10"},      {11, nullptr, ""}};
  OpenSettled();
  GameObject* object = GameObject::CreateUI("Row", Object(kMenu)->transform());
  auto* row = object->AddComponent<LeaderboardEntryPrefab>();
  Text* rank = GameObject::CreateUI("Rank", object->transform())->AddComponent<Text>();
  Text* reward = GameObject::CreateUI("Reward", object->transform())->AddComponent<Text>();
  Image* crown = GameObject::CreateUI("Crown", object->transform())->AddComponent<Image>();
  row->rankText = rank;
  row->rewardText = reward;
  row->crownImage = crown;
  row->crownGold = Sprite::Create(nullptr, "CrownGold");
  row->crownSilver = Sprite::Create(nullptr, "CrownSilver");
  row->crownBronze = Sprite::Create(nullptr, "CrownBronze");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    row->SetData(c.rank, "Ann", true);
    EXPECT_EQ(rank->text, std::to_string(c.rank));
    EXPECT_EQ(reward->text, c.reward);
    EXPECT_EQ(crown->gameObject()->activeSelf(), c.crown != nullptr);
    if (c.crown) {
      EXPECT_EQ(crown->sprite->name, c.crown);
    }
  }
}

TEST_F(EconomyTest, TheStoreCancelledOrDeclinedCreditsNothingAndAButtonBeforeTheStoreAnsweredDoesNothing) {
  OpenMenu(LoginType::GUEST);
  // The store answers a moment after the menu starts; a pack's button before that does nothing visible.
  Object(std::string(kMenu) + "StorePanel")->GetComponent<CoinSelectionPage>()->BuyCoins5000();
  t.Frame();
  EXPECT_FALSE(Shown("StoreCanvas/PurchaseSheet"));
  EXPECT_TRUE(t.log().Contains("BuyProductID FAIL. Not initialized."));
  Open(std::string(kMenu) + "Dock/StoreButton");
  EXPECT_EQ(TextAt(std::string(kMenu) + "StorePanel/Card/Pack5000/BuyButton/Text"), "$4.99") << "the store's price";
  Press(std::string(kMenu) + "StorePanel/Card/Pack5000/BuyButton");
  ASSERT_TRUE(Shown("StoreCanvas/PurchaseSheet"));
  EXPECT_EQ(TextAt(kSheet + "Product/Title"), "5,000 Coins");
  Press(kSheet + "CancelButton");
  EXPECT_FALSE(Shown("StoreCanvas/PurchaseSheet"));
  EXPECT_TRUE(t.log().Contains("OnPurchaseFailed: FAIL. Product: 'desktop.coinpack5000', PurchaseFailureReason: UserCancelled"));

  Press(std::string(kMenu) + "StorePanel/Card/Pack500000/BuyButton");
  Press(kSheet + "Methods/DeclineButton");
  Press(kSheet + "BuyButton");
  EXPECT_EQ(TextAt(kSheet + "Status"), "Processing payment\u2026");
  t.RunFor(1.5);
  EXPECT_EQ(TextAt(kSheet + "Status"), "Payment declined");
  Press(kSheet + "OkButton");
  EXPECT_TRUE(t.log().Contains("PurchaseFailureReason: PaymentDeclined"));
  EXPECT_FALSE(t.log().Contains("ProcessPurchase")) << "no purchase, no coin change";
  EXPECT_EQ(Alert(), "");

  // A purchase of a product the game does not sell is only logged.
  PurchaseManager::reference->ProcessPurchase({"coinpack7", "desktop.coinpack7", "7 Coins", "$0.01", true}, "r");
  EXPECT_TRUE(t.log().Contains("ProcessPurchase: FAIL. Unrecognized product: 'coinpack7'"));
  EXPECT_EQ(Alert(), "");
}

TEST_F(EconomyTest, AFreeCoinsVideoClosedEarlyPaysNothingAndAServiceThatCannotShowFallsBack) {
  OpenSettled();
  t.log().Clear();
  Press(std::string(kMenu) + "Dock/FreeCoinsButton");
  ASSERT_TRUE(Shown("VideoCanvas/Video"));
  t.RunFor(5);
  EXPECT_EQ(TextAt(kVideo + "CountdownPill/Countdown"), "Reward in 10 s");
  Press(kVideo + "CloseButton");
  EXPECT_FALSE(Shown("VideoCanvas/Video"));
  EXPECT_TRUE(t.log().Contains("Video was skipped - Do NOT reward the player"));
  EXPECT_FALSE(Shown("RewardCanvas/RewardPopup"));
  EXPECT_FALSE(t.log().Contains("Failure................check the connectivity")) << "no coin change at all";

  // A video service without its game id cannot show: the main service's rewarded video stands in,
  // and pays after its reward event.
  settings->Set("videoAdsGameId", "");
  Reboot();
  OpenSettled();
  Press(std::string(kMenu) + "Dock/FreeCoinsButton");
  EXPECT_TRUE(t.log().Contains("Video failed to show, requesting ad from Admob"));
  ASSERT_TRUE(Shown("VideoCanvas/Video")) << "the fallback's video";
  t.RunFor(15.1);
  Press(kVideo + "CloseButton");
  EXPECT_TRUE(t.log().Contains("Admob Rewarded Video Ad completed, rewarding player"));
  t.RunFor(0.2);
  EXPECT_TRUE(Shown("RewardCanvas/RewardPopup"));
  EXPECT_EQ(TextAt("RewardCanvas/RewardPopup/Card/CoinText"), "100");
  EXPECT_TRUE(t.log().Contains("Failure................check the connectivity")) << "the coin change was sent";

  // Without a fallback ad either, the player is told.
  settings->Set("coinRewardVideoId", "");
  Reboot();
  OpenSettled();
  Press(std::string(kMenu) + "Dock/FreeCoinsButton");
  EXPECT_EQ(Alert(), "Sorry, no Ads available.");
}

TEST_F(EconomyTest, EveryMatchShowsTheGameplayBannerAndTheMenuRemovesIt) {
  OpenSettled();
  Open(std::string(kMenu) + "PvMButton");
  Press(std::string(kPvM) + "PlayButton");
  t.RunFor(2.0);
  ASSERT_EQ(t->sceneManager().GetActiveScene().name, kGameplaySceneName);
  EXPECT_TRUE(t.log().Contains("Gameplay Banner Ad Load"));
  t->sceneManager().LoadScene(kMainMenuScene);
  t.RunFor(0.5);
  EXPECT_FALSE(Shown("AdsCanvas/Banner0"));
}

TEST_F(EconomyTest, TheChosenBackdropIsMarkedSelectedAndLiesBehindTheNextMatch) {
  OpenSettled();
  const std::string page = std::string(kMenu) + "BackdropsPanel/Card/";
  Open(std::string(kMenu) + "Dock/BackdropsButton");
  EXPECT_EQ(TextAt(page + "Option0/SelectButton/Text"), "Selected") << "the first start";
  EXPECT_FALSE(Object(page + "Option0/SelectButton")->GetComponent<Button>()->interactable);
  Press(page + "Option3/SelectButton");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TextAt(page + "Option" + std::to_string(i) + "/SelectButton/Text"), i == 3 ? "Selected" : "Select");
  }
  EXPECT_EQ(t->prefs().GetInt("SelectedBackground"), 3);

  Press(page + "CloseButton");
  t.RunFor(0.5);
  Open(std::string(kMenu) + "PvMButton");
  Press(std::string(kPvM) + "PlayButton");
  t.RunFor(2.0);
  const BackdropTemplate& dusk = GameBGManager::reference->gameBGs[3];
  ASSERT_TRUE(Camera::main());
  EXPECT_EQ(Camera::main()->backgroundColor, dusk.top) << "the sky of the chosen backdrop";
}

TEST_F(EconomyTest, AchievementsUnlockedInAMatchAreListedOnTheGamesServiceScreen) {
  OpenSettled(LoginType::EMAIL);
  Open(std::string(kMenu) + "PvMButton");
  Press(std::string(kPvM) + "PlayButton");
  t.RunFor(2.0);
  t->sceneManager().LoadScene(kMainMenuScene);
  t.RunFor(2.5);
  Open(std::string(kMenu) + "TopBar/SettingsButton");
  Press(std::string(kAccount) + "AchievementButton");
  ASSERT_TRUE(Shown("GamesCanvas/Achievements"));
  EXPECT_EQ(TextAt("GamesCanvas/Achievements/Card/Summary"), "1 of 5 unlocked on this device");
  EXPECT_EQ(TextAt("GamesCanvas/Achievements/Card/List/Row0/Title"), "First game");
  EXPECT_EQ(TextAt("GamesCanvas/Achievements/Card/List/Row0/State").rfind("Unlocked", 0), 0u);
  EXPECT_EQ(TextAt("GamesCanvas/Achievements/Card/List/Row1/State"), "Locked");

  // Kept on this device: the next run lists it too.
  Reboot();
  OpenSettled(LoginType::EMAIL);
  EXPECT_TRUE(Games()->IsUnlocked(Id(GPGSIds::kAchievementFirstGame)));
}

}  // namespace
}  // namespace qp::test
