// The voice call's negotiation on the device: the call buttons, the request and its ring, the answer's
// banners, and the messages that are not for the call under way. The game server is scripted; the
// call itself (the channel, its sound) runs between two games in the end-to-end tests.

#include <gtest/gtest.h>

#include "ChatFixture.h"
#include "comms/QuillopVoice.h"

namespace qp::test {
namespace {

using State = GameplayHUDManager::AudioCallState;

class VoiceCallTest : public ChatFixture {
 protected:
  static constexpr const char* kBanner = "OverlayCanvas/AudioCallNotification";
  GameplayHUDManager& hud() const { return *GameplayHUDManager::reference; }
  std::string BannerText() { return t->Find(std::string(kBanner) + "/Text")->GetComponent<Text>()->text; }
  bool BannerButtons() { return Shown(std::string(kBanner) + "/Buttons"); }
  bool CallButtons(const char* seat) {
    const std::string s = std::string(kTwo) + seat;
    const bool audio = Shown(s + "/AudioCallButton"), video = Shown(s + "/VideoCallButton");
    EXPECT_EQ(audio, video) << seat;
    return audio;
  }
};

TEST_F(VoiceCallTest, ACallRequestRingsBothAndARejectionGivesBothTheirButtonsBack) {
  TwoSeats();
  EXPECT_TRUE(CallButtons("PlayerTwo")) << "the opponent's seat";
  EXPECT_FALSE(CallButtons("PlayerOne")) << "never the local seat";

  ASSERT_TRUE(Press(std::string(kTwo) + "PlayerTwo/AudioCallButton"));
  ASSERT_FALSE(Sent("req_chat").empty());
  EXPECT_EQ(Sent("req_chat").back()["imoji_id"], "-4");
  EXPECT_EQ(Sent("req_chat").back()["message"], "17");
  EXPECT_FALSE(CallButtons("PlayerTwo"));

  Says(kMe, "17", "-4");
  EXPECT_EQ(hud().audioCallState(), State::Requested);
  EXPECT_EQ(BannerText(), "Calling Opponent");
  EXPECT_FALSE(BannerButtons());
  t.RunFor(3.5);
  EXPECT_FALSE(hud().audioCallNotificationController->IsOpen()) << "a banner without buttons goes by itself";
  EXPECT_EQ(hud().audioCallState(), State::Requested) << "no time limit on the request";

  Says("17", "R42", "-5");
  EXPECT_EQ(hud().audioCallState(), State::Idle);
  EXPECT_EQ(BannerText(), "Opponent Rejected Audio Call");
  EXPECT_TRUE(CallButtons("PlayerTwo"));
  EXPECT_FALSE(hud().voiceCall->InCall());

  // The other way round: the callee's banner waits for an answer, which goes with the caller's ID.
  Says("17", kMe, "-4");
  EXPECT_EQ(BannerText(), "Incoming Audio Call From Your Opponent");
  EXPECT_TRUE(BannerButtons());
  EXPECT_FALSE(CallButtons("PlayerTwo"));
  t.RunFor(5);
  EXPECT_TRUE(hud().audioCallNotificationController->IsOpen()) << "it stays until answered";
  ASSERT_TRUE(Press(std::string(kBanner) + "/Buttons/RejectButton"));
  EXPECT_EQ(Sent("req_chat").back()["imoji_id"], "-5");
  EXPECT_EQ(Sent("req_chat").back()["message"], "R17");
  EXPECT_EQ(hud().audioCallState(), State::Requested) << "the echo decides";
  Says(kMe, "R17", "-5");
  EXPECT_EQ(hud().audioCallState(), State::Idle);
  EXPECT_TRUE(CallButtons("PlayerTwo"));
}

TEST_F(VoiceCallTest, MessagesForAnotherCallAreDroppedWithOneLineAndHangingUpTwiceIsHarmless) {
  TwoSeats();
  const struct {
    const char* from;
    const char* message;
    const char* code;
    State after;
    const char* logged;  // empty: acted on
  } script[] = {
      {"17", "A42", "-5", State::Idle, "for no pending call"},
      {kMe, "17", "-4", State::Requested, ""},
      {"17", kMe, "-4", State::Requested, "a call is under way"},
      {"17", "A17", "-5", State::Requested, "for no pending call"},  // names itself as the caller
      {"17", "x42", "-5", State::Idle, ""},                            // any letter but "A" rejects
      {"17", kMe, "-4", State::Requested, ""},
      {kMe, "A17", "-5", State::InCall, ""},
  };
  for (const auto& s : script) {
    SCOPED_TRACE(std::string(s.code) + " " + s.from + " " + s.message);
    const std::size_t before = LogCount("dropped"), reason = *s.logged ? LogCount(s.logged) : 0;
    Says(s.from, s.message, s.code);
    EXPECT_EQ(hud().audioCallState(), s.after);
    EXPECT_EQ(LogCount("dropped"), before + (*s.logged ? 1 : 0));
    if (*s.logged) {
      EXPECT_EQ(LogCount(s.logged), reason + 1);
    }
  }
  // The accepted answer's echo joined the match's channel.
  EXPECT_EQ(LogCount("tap joinChannel with channel name " + std::string(kGameId)), 1u);

  // The end button: the channel left and the hang-up sent; its echo leaves once more, harmlessly.
  const std::size_t sent = Sent("req_chat").size();
  hud().voiceCall->LeaveChannel();
  ASSERT_EQ(Sent("req_chat").size(), sent + 1);
  EXPECT_EQ(Sent("req_chat").back()["imoji_id"], "-6");
  EXPECT_EQ(Sent("req_chat").back()["message"], "");
  Says(kMe, "", "-6");
  Says(kMe, "", "-6");
  EXPECT_FALSE(hud().voiceCall->InCall());
  EXPECT_EQ(hud().audioCallState(), State::Idle);
  EXPECT_TRUE(CallButtons("PlayerTwo"));
  EXPECT_EQ(Sent("req_chat").size(), sent + 1) << "an echo sends nothing";
}

TEST_F(VoiceCallTest, AnAcceptedAnswerWithoutAGameIdOrForAnotherGameJoinsNothing) {
  TwoSeats();
  Says(kMe, "17", "-4");
  Deliver("res_chat", {{"user_id", "17"}, {"message", "A42"}, {"imoji_id", "-5"}, {"game_id", ""}});
  EXPECT_EQ(LogCount("tap joinChannel"), 0u);
  EXPECT_FALSE(hud().voiceCall->InCall());
  EXPECT_EQ(hud().audioCallState(), State::Idle);
  EXPECT_TRUE(CallButtons("PlayerTwo"));
  // An answer naming another game's channel is not for this call.
  Says(kMe, "17", "-4");
  Deliver("res_chat", {{"user_id", "17"}, {"message", "A42"}, {"imoji_id", "-5"}, {"game_id", "g-other"}});
  EXPECT_EQ(LogCount("a call answer for game g-other"), 1u);
  EXPECT_EQ(hud().audioCallState(), State::Requested);
}

TEST_F(VoiceCallTest, FourSeatMatchesHaveNoCallButtonsAndTakeNoCall) {
  FourSeats();
  for (const char* seat : {"Slot0", "Slot1", "Slot2", "Slot3"}) {
    EXPECT_FALSE(Shown(std::string(kFour) + seat + "/AudioCallButton")) << seat;
  }
  Says("17", kMe, "-4");
  EXPECT_EQ(hud().audioCallState(), State::Idle);
  EXPECT_EQ(LogCount("no two-player online match in play, dropped"), 1u);
  EXPECT_FALSE(hud().audioCallNotificationController->IsOpen());
}

}  // namespace
}  // namespace qp::test
