// The coin and reward screens against the real reference server, driven through the game's controls:
// the daily bonus paid once and refused when the device asks early, a spin paying a prize of the
// wheel's own list and refused while the server's waiting time runs, coin packs bought, cancelled,
// declined and replayed, rewarded videos watched, closed early and over the daily limit, receipts
// and reward tokens the server must refuse (another key, too old), and the missions panel with the
// weekly leaderboard and its days left.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "economy/DailyBonusController.h"
#include "economy/PurchaseManager.h"
#include "platform/ads/LocalHouseAds.h"
#include "platform/signing/ServiceKey.h"
#include "platform/store/LocalInAppStore.h"
#include "unit/economy/GameSettings.h"
#include "unit/lobby/LobbyServerFixture.h"

namespace qp::test {
namespace {

const std::string kBonus = std::string(kMenu) + "DailyBonus/Popup/Card/";
const std::string kWheel = std::string(kMenu) + "SpinWheelPanel/Card/";
const std::string kStore = std::string(kMenu) + "StorePanel/Card/";
const std::string kSheet = "StoreCanvas/PurchaseSheet/Card/";
const std::string kVideo = "VideoCanvas/Video/";
constexpr std::array<int, 8> kPrizes = {50, 100, 150, 200, 250, 300, 500, 1000};
// A key no server of these tests knows.
const std::string kForeignKey(64, 'a');

class EconomyServerTest : public LobbyServerFixture {
 protected:
  void SetUp() override {
    serverSettings["QUILLOP_FREE_CREDITS"] = "0";
    t->services().Provide<Settings>(settings);
    LobbyServerFixture::SetUp();
  }

  std::string CoinText() { return TextAt(std::string(kMenu) + "TopBar/Coins/CoinValue"); }
  // Waits until no request keeps the loading overlay up.
  void Quiet() { ASSERT_TRUE(Until([] { return !Loading::Instance->isShown(); })) << server->Output(); }
  void WatchTheVideoToTheEnd() {
    ASSERT_TRUE(Shown("VideoCanvas/Video"));
    Settle(15.2);
    Press(kVideo + "CloseButton");
    Settle(0.2);
    Quiet();
  }
  // Spins the wheel and skips the video that comes with the prize as soon as it may be; returns the
  // alert shown meanwhile.
  std::string Spin() {
    Press(kWheel + "SpinButton");
    EXPECT_TRUE(Until([&] { return Shown("VideoCanvas/Video"); })) << "the spin ends with the skippable video";
    Settle(5.1);
    Quiet();
    const std::string alert = Alert();
    Press(kVideo + "SkipButton");
    return alert;
  }
  void Buy(const std::string& pack, bool approves) {
    Press(kStore + pack + "/BuyButton");
    ASSERT_TRUE(Shown("StoreCanvas/PurchaseSheet"));
    if (!approves) Press(kSheet + "Methods/DeclineButton");
    Press(kSheet + "BuyButton");
    Settle(2.2);
    Quiet();
  }

  std::shared_ptr<Settings> settings = GameSettings();
};

TEST_F(EconomyServerTest, TheBonusIsPaidOnceThenCountsDownAndAClaimTheDeviceMakesEarlyIsRefused) {
  LogInAsGuest();
  Press(std::string(kMenu) + "Dock/BonusButton");
  ASSERT_TRUE(Shown(kBonus + "Received"));
  Quiet();
  EXPECT_EQ(ServerCoins(), "2200");
  EXPECT_EQ(CoinText(), "2200") << "the strip follows the balance";
  Press(kBonus + "Received/CollectButton");
  Press(std::string(kMenu) + "Dock/BonusButton");
  ASSERT_TRUE(Shown(kBonus + "NotReady"));
  EXPECT_EQ(TextAt(kBonus + "NotReady/Clock/TimerText").substr(0, 7), "23 : 59");
  Press(kBonus + "NotReady/OkButton");

  // The device's clock set a day forward: the game claims, the server's own clock says no.
  auto* bonus = Object(std::string(kMenu) + "DailyBonus")->GetComponent<DailyBonusController>();
  bonus->now = [] { return DailyBonusController::DeviceTicksNow() + 25ULL * 3600 * 10'000'000; };
  t.log().Clear();
  Press(std::string(kMenu) + "Dock/BonusButton");
  ASSERT_TRUE(Shown(kBonus + "Received"));
  Quiet();
  EXPECT_TRUE(t.log().Contains("This reward is not due yet"));
  EXPECT_EQ(ServerCoins(), "2200");
  EXPECT_EQ(CoinText(), "2200");
  EXPECT_EQ(Stored(Key::COIN), "2200");
}

// A server whose wheel waits half a minute between spins.
class ShortSpinWait : public EconomyServerTest {
 protected:
  ShortSpinWait() { serverSettings["QUILLOP_SPIN_WAIT_SECONDS"] = "30"; }
};

TEST_F(ShortSpinWait, ASpinPaysAPrizeOfTheWheelAndTheWheelWaitsForTheServersTime) {
  LogInAsGuest();
  Press(std::string(kMenu) + "Dock/SpinButton");
  ASSERT_TRUE(Shown(kWheel + "SpinButton")) << "a new player's first spin is free";
  EXPECT_EQ(Spin(), "");
  ASSERT_TRUE(Shown("RewardCanvas/RewardPopup")) << server->Output();
  const int prize = std::stoi(TextAt("RewardCanvas/RewardPopup/Card/CoinText"));
  EXPECT_NE(std::find(kPrizes.begin(), kPrizes.end(), prize), kPrizes.end()) << prize;
  EXPECT_EQ(ServerCoins(), std::to_string(2000 + prize));
  EXPECT_EQ(Stored(Key::PENDING_TIME).empty(), false);
  Press("RewardCanvas/RewardPopup/Card/CollectButton");
  EXPECT_FALSE(Shown(kWheel + "SpinButton")) << "locked until the waiting time passes";
  EXPECT_TRUE(Shown(kWheel + "Waiting"));
  EXPECT_EQ(TextAt(kWheel + "Waiting/Clock/TimerText").substr(0, 7), "00 : 00");

  // The game's countdown runs out before the server's half-minute (game time runs fast here): the
  // spin it then offers is refused, and nothing is credited.
  Press(kWheel + "CloseButton");
  Settle(31);
  Press(std::string(kMenu) + "Dock/SpinButton");
  ASSERT_TRUE(Shown(kWheel + "SpinButton"));
  EXPECT_EQ(Spin(), "Bonus Data Not Updated To Server");
  EXPECT_TRUE(t.log().Contains("This reward is not due yet"));
  EXPECT_EQ(ServerCoins(), std::to_string(2000 + prize));
  EXPECT_TRUE(Shown(kWheel + "SpinButton")) << "the wheel stays ready";
}

TEST_F(EconomyServerTest, APackIsCreditedForItsReceiptOnceAndCancelledOrDeclinedPurchasesCreditNothing) {
  LogInAsGuest();
  Open(std::string(kMenu) + "Dock/StoreButton");
  Buy("Pack5000", true);
  EXPECT_EQ(Alert(), "Pack of 5000 coins succesfully purchased !");
  EXPECT_EQ(ServerCoins(), "7000");
  EXPECT_EQ(CoinText(), "7000");

  Press(kStore + "Pack25000/BuyButton");
  Press(kSheet + "CancelButton");
  Buy("Pack25000", false);
  Press(kSheet + "OkButton");
  EXPECT_EQ(ServerCoins(), "7000");

  // The store hands the same purchase over again: the receipt pays once.
  const InAppStore::Product* pack = PurchaseManager::reference->m_StoreController->WithID("coinpack50000");
  auto* store = dynamic_cast<LocalInAppStore*>(t->services().Get<InAppStore>());
  const std::string receipt =
      store->SignReceipt(ServiceKey::RandomId(), "coinpack50000", Stored(Key::USER_ID), std::time(nullptr));
  for (int i = 0; i < 3; ++i) {
    PurchaseManager::reference->ProcessPurchase(*pack, receipt);
    Quiet();
  }
  EXPECT_EQ(ServerCoins(), "57000");
  EXPECT_TRUE(t.log().Contains("This has been credited already"));
}

struct UntrustedProof {
  const char* name;
  std::string key;  // the store's and the ads service's signing key ("": the development key)
  long long age;    // how long ago they signed
};

class UntrustedProofs : public EconomyServerTest, public ::testing::WithParamInterface<UntrustedProof> {};

TEST_P(UntrustedProofs, ReceiptsAndRewardTokensTheServerCannotTrustCreditNothing) {
  const UntrustedProof& c = GetParam();
  auto store = std::make_shared<LocalInAppStore>(c.key);
  store->now = [age = c.age] { return static_cast<long long>(std::time(nullptr)) - age; };
  auto ads = std::make_shared<LocalHouseAds>(c.key, 100);
  ads->now = store->now;
  t->services().Provide<InAppStore>(store);
  t->services().Provide<MainAdsService>(ads);
  t->services().Provide<VideoAdsService>(ads);
  LogInAsGuest();
  Open(std::string(kMenu) + "Dock/StoreButton");
  Buy("Pack5000", true);
  EXPECT_EQ(Alert(), "Pack of 5000 coins succesfully purchased !") << "the store completed it";
  EXPECT_TRUE(t.log().Contains(c.age ? "The receipt has expired" : "The receipt is not valid"));
  PopupManager::reference->ClosePopup();
  Press(kStore + "CloseButton");
  Settle(0.5);
  Press(std::string(kMenu) + "Dock/FreeCoinsButton");
  WatchTheVideoToTheEnd();
  EXPECT_TRUE(t.log().Contains(c.age ? "The reward token has expired" : "The reward token is not valid"));
  EXPECT_EQ(ServerCoins(), "2000") << server->Output();
  EXPECT_EQ(CoinText(), "2000");
}

INSTANTIATE_TEST_SUITE_P(, UntrustedProofs,
                         ::testing::Values(UntrustedProof{"SignedWithAnotherKey", kForeignKey, 0},
                                           UntrustedProof{"TwoDaysOld", "", 2 * 86400}),
                         [](const ::testing::TestParamInfo<UntrustedProof>& proof) { return proof.param.name; });

// A server that pays one rewarded video a day.
class OneVideoADay : public EconomyServerTest {
 protected:
  OneVideoADay() { serverSettings["QUILLOP_AD_REWARDS_PER_DAY"] = "1"; }
};

TEST_F(OneVideoADay, ARewardedVideoWatchedPaysOneClosedEarlyDoesNotAndTheDailyLimitHolds) {
  LogInAsGuest();
  Press(std::string(kMenu) + "Dock/FreeCoinsButton");
  WatchTheVideoToTheEnd();
  EXPECT_EQ(TextAt("RewardCanvas/RewardPopup/Card/CoinText"), "100");
  EXPECT_EQ(ServerCoins(), "2100");
  Press("RewardCanvas/RewardPopup/Card/CollectButton");

  Press(std::string(kMenu) + "Dock/FreeCoinsButton");
  Settle(5);
  Press(kVideo + "CloseButton");
  EXPECT_FALSE(Shown("RewardCanvas/RewardPopup"));
  EXPECT_EQ(ServerCoins(), "2100");

  Press(std::string(kMenu) + "Dock/FreeCoinsButton");
  WatchTheVideoToTheEnd();
  EXPECT_TRUE(t.log().Contains("This reward is not due yet")) << "one video a day here";
  EXPECT_EQ(ServerCoins(), "2100");
  EXPECT_EQ(CoinText(), "2100");
}

TEST_F(EconomyServerTest, TheMissionPanelShowsTheWeeksLeaderboardWithItsDaysLeftAndTheMissionsOfASocialAccount) {
  LogInByEmail("ann@example.com");
  ASSERT_EQ(Call(api::SaveAiGame(true)).status(), "1");
  const Answer board = Call(api::Leaderboard());
  t->sceneManager().LoadScene(kMainMenuScene);
  Settle(2.2);
  Quiet();
  // Missions come with the social account's record.
  Open(std::string(kMenu) + "TopBar/SettingsButton");
  Press(std::string(kAccount) + "FacebookButton");
  AnswerSocialLogin("Ann Example");
  Quiet();
  PopupManager::reference->ClosePopup();
  Press(std::string(kSettings) + "CloseButton");
  Settle(0.5);

  Open(std::string(kMenu) + "Dock/MissionsButton");
  const std::string panel = std::string(kMenu) + "MissionsPanel/Card/";
  EXPECT_EQ(TextAt(panel + "Missions/Text"), "Wins against the computer this week: 1\nOnline wins this week: 0");
  EXPECT_EQ(TextAt(panel + "DaysPill/DaysLeft"),
            "New missions in " + std::to_string(std::stoi(board.Text({"rem_week_days"})) + 1) + " days");
  const std::string row = panel + "Leaderboard/Viewport/Rows/Row0/";
  EXPECT_EQ(TextAt(row + "Rank"), "1");
  EXPECT_EQ(TextAt(row + "Name"), "Ann");
  EXPECT_EQ(TextAt(row + "Reward"), "Rs 100");
  EXPECT_TRUE(Shown(row + "Crown"));
  EXPECT_EQ(Object(panel + "Leaderboard/Viewport/Rows/Row0")->GetComponent<Image>()->outline, 4) << "the player's own row";
  EXPECT_FALSE(Shown(panel + "NoLeaderboard"));
}

}  // namespace
}  // namespace qp::test
