// The video call's negotiation on the device: who may ask (level 10, or paid on this device under the
// player's name), the unlock offer as the balance stood when the match began, the request's and the
// answer's banners with the server's call address, and the screen the accepted answer opens. The game
// server is scripted; the call itself (pictures and sound between two games) runs in the end-to-end
// tests, as does the payment.

#include <gtest/gtest.h>

#include "ChatFixture.h"
#include "backend/Database.h"
#include "platform/webrtc/CallFactory.h"

namespace qp::test {
namespace {

class VideoCallTest : public ChatFixture {
 protected:
  static constexpr const char* kBanner = "OverlayCanvas/VideoCallNotification";
  static constexpr const char* kUnlock = "OverlayCanvas/VideoCallUnlock/Card/";
  static constexpr const char* kPassword = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

  GameplayHUDManager& hud() const { return *GameplayHUDManager::reference; }
  std::string BannerText() { return t->Find(std::string(kBanner) + "/Text")->GetComponent<Text>()->text; }
  bool OfferOpen() const { return hud().videoUnlockController->animController->currentState() == "Shown"; }
  bool VideoButton() { return Shown(std::string(kTwo) + "PlayerTwo/VideoCallButton"); }
  void Stored(Database::Key key, const std::string& value) { Database::Ensure().PutString(key, value); }
  void Request(const std::string& from, const std::string& to) {
    Deliver("res_videocall", {{"from_user_id", from}, {"to_usr_id", to}, {"game_id", kGameId}, {"password", kPassword}});
  }
  // The two seats, the local player's balance as the match's start reports it.
  void Seats(const std::string& coins) {
    StartOnline({{kMe, "Asha", "R", 1, coins}, {"17", "Bo", "Y", 2}});
    BeginPlay();
  }
  void Answer(const std::string& from, const std::string& to, const std::string& status) {
    Deliver("res_accept_videocall", {{"from_user_id", from}, {"to_usr_id", to}, {"game_id", kGameId}, {"accept_status", status}});
  }
};

TEST_F(VideoCallTest, OnlyLevelTenOrAPaymentUnderThePlayersNameLetsTheRequestGo) {
  Seats("60000");
  const std::string button = std::string(kTwo) + "PlayerTwo/VideoCallButton";
  struct Case {
    const char* level;
    const char* name;      // the stored user name
    const char* paidName;  // who paid on this device ("" nobody)
    bool sends;
  } cases[] = {
      {"9", "Asha", "", false}, {"10", "Asha", "", true},    {"27", "Asha", "", true},
      {"9", "Asha", "Asha", true}, {"9", "Bram", "Asha", false}, {"x", "Asha", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + c.name + " paid:" + c.paidName);
    Stored(Database::Key::XP_LEVEL, c.level);
    Stored(Database::Key::USER_NAME, c.name);
    t->prefs().DeleteKey("AshavUnlocked");
    if (*c.paidName) t->prefs().SetString(std::string(c.paidName) + "vUnlocked", "Y");
    hud().ToggleVideoButtons(true);
    ASSERT_FALSE(OfferOpen());
    const std::size_t sent = Sent("req_videocall").size();
    ASSERT_TRUE(Press(button));
    t.RunFor(0.5);
    EXPECT_EQ(Sent("req_videocall").size(), sent + (c.sends ? 1 : 0));
    EXPECT_EQ(OfferOpen(), !c.sends) << "the offer instead";
    EXPECT_EQ(VideoButton(), !c.sends) << "the buttons go with a request only";
    if (c.sends) {
      EXPECT_EQ(Sent("req_videocall").back()["to_usr_id"], "17");
      EXPECT_EQ(Sent("req_videocall").back()["from_user_id"], kMe);
    } else {
      hud().videoUnlockController->CloseVideoUnlockPanel();
      t.RunFor(1);
    }
  }
}

// The balance when the match began, and whether the offer (rather than "not enough coins") shows.
class VideoUnlockOfferTest : public VideoCallTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(VideoUnlockOfferTest, FollowsTheBalanceAtTheMatchesStart) {
  const auto [coins, enough] = GetParam();
  Seats(coins);
  Stored(Database::Key::XP_LEVEL, "1");
  Stored(Database::Key::COIN, enough ? "0" : "90000");  // changed since: the panel keeps its first view
  ASSERT_TRUE(Press(std::string(kTwo) + "PlayerTwo/VideoCallButton"));
  t.RunFor(0.5);
  EXPECT_TRUE(OfferOpen());
  EXPECT_EQ(Shown(std::string(kUnlock) + "CoinBuy/BuyButton"), enough);
  EXPECT_EQ(Shown(std::string(kUnlock) + "NotEnoughCoins/Text"), !enough);
  EXPECT_TRUE(Sent("req_videocall").empty());
}

INSTANTIATE_TEST_SUITE_P(Balances, VideoUnlockOfferTest,
                         ::testing::Values(std::pair{"49999", false}, std::pair{"50000", true}, std::pair{"", false}));

TEST_F(VideoCallTest, TheBannersRingAndTheAnswersCarryTheServersAddress) {
  TwoSeats();
  // We call: no buttons on our banner, which goes by itself; a lower-case "a" is no acceptance.
  Request(kMe, "17");
  EXPECT_EQ(BannerText(), "Calling Opponent");
  EXPECT_FALSE(Shown(std::string(kBanner) + "/Buttons"));
  EXPECT_FALSE(VideoButton());
  t.RunFor(3.5);
  EXPECT_FALSE(hud().videoNotificationController->IsOpen());
  Answer("17", kMe, "a");
  EXPECT_EQ(BannerText(), "Opponent Rejected Video Call");
  EXPECT_TRUE(VideoButton());
  EXPECT_FALSE(hud().videoChatUI->IsShown());

  // We are called: Accept answers the caller with the address the request carried.
  Request("17", kMe);
  EXPECT_EQ(BannerText(), "Incoming Video Call From Your Opponent");
  EXPECT_TRUE(Shown(std::string(kBanner) + "/Buttons/AcceptButton"));
  t.RunFor(5);
  EXPECT_TRUE(hud().videoNotificationController->IsOpen()) << "it stays until answered";
  ASSERT_TRUE(Press(std::string(kBanner) + "/Buttons/AcceptButton"));
  ASSERT_FALSE(Sent("req_accept_videocall").empty());
  const Json answer = Sent("req_accept_videocall").back();
  EXPECT_EQ(answer["to_usr_id"], "17");
  EXPECT_EQ(answer["password"], kPassword);
  EXPECT_EQ(answer["accept_status"], "A");
  EXPECT_FALSE(hud().videoChatUI->IsShown()) << "the echo decides";
  Answer(kMe, "17", "A");
  t.RunFor(0.5);
  EXPECT_TRUE(hud().videoChatUI->IsShown());
  EXPECT_FALSE(VideoButton());
  EXPECT_EQ(LogCount(kPassword), 0u) << "the address is never written out";
  // Without a signalling server the call is never made; the end button closes the screen and sends
  // nothing to the game server.
  EXPECT_EQ(LogCount("Chat output: Failed to create the call"), 1u);
  const std::size_t sent = Sent("req_chat").size() + Sent("req_videocall").size() + Sent("req_accept_videocall").size();
  ASSERT_TRUE(Press("OverlayCanvas/VideoChat/InCall/Controls/EndButton"));
  t.RunFor(0.5);
  EXPECT_FALSE(hud().videoChatUI->IsShown());
  EXPECT_TRUE(VideoButton());
  EXPECT_EQ(Sent("req_chat").size() + Sent("req_videocall").size() + Sent("req_accept_videocall").size(), sent);
}

TEST_F(VideoCallTest, MessagesForAnotherCallAreDroppedWithOneLineAndTheMatchsEndStopsTheRing) {
  TwoSeats();
  using State = GameplayHUDManager::VideoCallState;
  const struct {
    const char* event;  // "req": a request from `from` to `to`; else an answer with that status
    const char* from;
    const char* to;
    State after;
    const char* logged;  // empty: acted on
  } script[] = {
      {"A", "17", kMe, State::Idle, "for no pending video call"},
      {"req", "17", "17", State::Idle, "that is not ours"},
      {"req", "17", kMe, State::Requested, ""},
      {"req", kMe, "17", State::Requested, "a call is under way"},
      {"A", "17", kMe, State::Requested, "for no pending video call"},  // the caller cannot answer its call
      {"R", kMe, "17", State::Idle, ""},
      {"req", kMe, "17", State::Requested, ""},
  };
  for (const auto& s : script) {
    SCOPED_TRACE(std::string(s.event) + " " + s.from + " " + s.to);
    const std::size_t before = LogCount("dropped"), reason = *s.logged ? LogCount(s.logged) : 0;
    if (std::string(s.event) == "req") {
      Request(s.from, s.to);
    } else {
      Answer(s.from, s.to, s.event);
    }
    EXPECT_EQ(hud().videoCallState(), s.after);
    EXPECT_EQ(LogCount("dropped"), before + (*s.logged ? 1 : 0));
    if (*s.logged) {
      EXPECT_EQ(LogCount(s.logged), reason + 1);
    }
  }
  // No voice call while a video call rings.
  Says("17", kMe, "-4");
  EXPECT_EQ(hud().audioCallState(), GameplayHUDManager::AudioCallState::Idle);
  EXPECT_EQ(LogCount("a call is under way"), 2u);

  // The match ends while a call rings here: the banner's question goes, and no call button or call
  // comes back.
  Answer("17", kMe, "R");
  Request("17", kMe);
  ASSERT_TRUE(Shown(std::string(kBanner) + "/Buttons/AcceptButton"));
  Deliver("res_end_game", {{"user_id", "17"}, {"game_id", kGameId}, {"players", Json::array({{{"player_id", "17"}, {"coins_won", "0"}}, {{"player_id", kMe}, {"coins_won", "0"}}})}});
  t.RunFor(1);
  EXPECT_EQ(hud().videoCallState(), State::Idle);
  EXPECT_FALSE(hud().videoNotificationController->IsOpen());
  EXPECT_FALSE(VideoButton());
  Request("17", kMe);
  EXPECT_EQ(hud().videoCallState(), State::Idle);
}

// What our own picture's corner says before any frame: "No camera" on a machine without one (when the
// call would use the camera), nothing when the test pattern stands in; the partner's place shows the
// placeholder either way.
class VideoNoCameraTest : public VideoCallTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VideoNoCameraTest, SaysSoOnlyWhenTheCallWouldSendNoPicture) {
  if (!webrtc::CallFactory::Cameras().empty()) GTEST_SKIP() << "this machine has a camera";
  const std::string source = GetParam();
  settings->Set("callVideoSource", source);
  TwoSeats();
  EXPECT_EQ(Shown("OverlayCanvas/VideoChat/InCall/VideoBase/VideoPanel/Local/NoCamera/Text"), source == "camera");
  const auto* remote = t->Find("OverlayCanvas/VideoChat/InCall/VideoBase/VideoPanel/Remote/Picture")->GetComponent<Image>();
  ASSERT_NE(remote->sprite, nullptr);
  EXPECT_EQ(remote->sprite, hud().videoChatUI->uNoCameraTexture);
}

INSTANTIATE_TEST_SUITE_P(Sources, VideoNoCameraTest, ::testing::Values("camera", "pattern"));

TEST_F(VideoCallTest, TheScreensControlsFullScreenTheOverlaysEightSecondsAndTheNewestFiftyLines) {
  TwoSeats();
  Request("17", kMe);
  Answer(kMe, "17", "A");
  t.RunFor(1);
  VideoChatUI& ui = *hud().videoChatUI;
  ASSERT_TRUE(ui.IsShown());
  const std::string screen = "OverlayCanvas/VideoChat/";

  // Full screen takes the pictures and the messages along, and gives them back.
  ASSERT_TRUE(Press(screen + "InCall/Controls/FullscreenButton"));
  EXPECT_TRUE(Shown(screen + "Fullscreen/VideoBaseFullscreen/VideoPanel/Remote"));
  EXPECT_TRUE(Shown(screen + "Fullscreen/ChatBaseFullscreen/ChatPanel/Input"));
  EXPECT_FALSE(Shown(screen + "InCall"));
  ASSERT_TRUE(Press(screen + "Fullscreen/ExitFullscreenButton"));
  EXPECT_TRUE(Shown(screen + "InCall/VideoBase/VideoPanel/Remote"));
  EXPECT_FALSE(Shown(screen + "Fullscreen"));

  // A tap on the pictures shows what they are, for 8 seconds.
  ASSERT_TRUE(Press(screen + "InCall/VideoBase/VideoPanel/Remote"));
  t.RunFor(0.2);
  ASSERT_TRUE(Shown(screen + "InCall/VideoBase/VideoPanel/Overlay"));
  EXPECT_EQ(t->Find(screen + "InCall/VideoBase/VideoPanel/Overlay/Info")->GetComponent<Text>()->text,
            "Local:no video\nRemote:no video");
  t.RunFor(7);
  EXPECT_TRUE(Shown(screen + "InCall/VideoBase/VideoPanel/Overlay"));
  t.RunFor(1.5);
  EXPECT_FALSE(Shown(screen + "InCall/VideoBase/VideoPanel/Overlay"));

  // Our own lines join the list after the set-up's two ("Setting up ...", "Failed to create the call":
  // no signalling server here); it keeps the newest 50.
  for (int i = 0; i < 60; ++i) ui.Append("line " + std::to_string(i));
  t.Frame();
  EXPECT_EQ(ui.MessageCount(), VideoChatUI::kMaxMessages);
  EXPECT_FALSE(Shown(screen + "InCall/ChatBase/ChatPanel/Messages/Rows/Message0"));
  ASSERT_TRUE(Shown(screen + "InCall/ChatBase/ChatPanel/Messages/Rows/Message61/Text"));
  EXPECT_EQ(t->Find(screen + "InCall/ChatBase/ChatPanel/Messages/Rows/Message61/Text")->GetComponent<Text>()->text,
            "line 59");
}

}  // namespace
}  // namespace qp::test
