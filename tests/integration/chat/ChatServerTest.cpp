// The chat's backend calls against the real reference server: the emoji bought before it is sent (and
// what happens when the backend refuses or cannot be reached), and voice messages uploaded, announced,
// downloaded and played, with the files that are not voice messages dropped. The game server is
// scripted (ChatFixture); the two-device runs are in tests/e2e.

#include <gtest/gtest.h>

#include "backend/BackendAddress.h"
#include "backend/Configuration.h"
#include "backend/Database.h"
#include "comms/AudioChatController.h"
#include "shell/Loading.h"
#include "shell/PopupManager.h"
#include "support/BackendAtServer.h"
#include "support/BackendCalls.h"
#include "unit/comms/ChatFixture.h"

namespace qp::test {
namespace {

using Key = Database::Key;

class ChatServerTest : public ChatFixture {
 protected:
  void SetUp() override {
    std::string error;
    server = ReferenceServer::Start({}, &error);
    ASSERT_TRUE(server) << error;
    TwoSeats();
    if (!Configuration::Instance) GameObject::Create("Configuration")->AddComponent<Configuration>();
    ASSERT_TRUE(PointBackendAt(*server, &error)) << error;
    // The local player's backend session is an account of this server.
    backend = std::make_unique<BackendCalls>(server->apiBase());
    account = backend->SignUp("asha@chat.test", "asha-talks-1", "Asha", 2000);
    ASSERT_FALSE(account.token.empty());
    Database& db = Database::Ensure();
    db.PutString(Key::USER_ID, account.id);
    db.PutString(Key::USER_TOKEN, account.token);
    db.PutString(Key::USER_SESSION_ID, account.sessionId);
    db.PutString(Key::COIN, "2000");
    OpenChat(std::string(kTwo) + "PlayerOne");
  }

  bool Until(const std::function<bool()>& done) { return StepFramesUntil(t.engine(), done); }
  std::size_t EmojisSent() {
    std::size_t n = 0;
    for (const auto& chat : Sent("req_chat")) n += chat["imoji_id"] == "5";
    return n;
  }
  void BuyEmojiFive() {
    Press(std::string(kPanel) + "Tabs/ChatTabButton");
    Press(std::string(kPanel) + "Tabs/EmojiTabButton");
    Press(std::string(kPanel) + "EmojiTab/Grid/Emoji5");
  }
  // Records `seconds` of the test tone and sends it; the address it was announced with.
  std::string RecordAndSend(double seconds) {
    const std::size_t before = Sent("req_send_audio").size();
    Press(std::string(kPanel) + "InputHolder/RecordButton");
    t.RunFor(seconds);
    Press(std::string(kPanel) + "InputHolder/StopButton");
    if (!Until([&] { return Sent("req_send_audio").size() > before; })) return "";
    return Sent("req_send_audio").back()["audiofilename"].get<std::string>();
  }
  void Announce(const std::string& url) {
    Deliver("res_send_audio", {{"user_id", "17"}, {"audio_filename", url}, {"game_id", kGameId}});
  }

  std::unique_ptr<ReferenceServer> server;
  std::unique_ptr<BackendCalls> backend;
  BackendCalls::Account account;
};

TEST_F(ChatServerTest, AnEmojiIsPaidForBeforeItIsSentAndARefusedOrFailedPurchaseSendsNothing) {
  BuyEmojiFive();
  EXPECT_TRUE(Loading::Instance->isShown()) << "the overlay while the backend answers";
  EXPECT_EQ(EmojisSent(), 0u) << "nothing before the answer";
  ASSERT_TRUE(Until([] { return !Loading::Instance->isShown(); }));
  EXPECT_EQ(Database::Ensure().GetString(Key::COIN), "1980") << "the answer's balance";
  EXPECT_EQ(backend->Coins(account), 1980);
  ASSERT_EQ(EmojisSent(), 1u);
  EXPECT_EQ(Sent("req_chat").back()["message"], "");
  t.RunFor(0.5);
  EXPECT_FALSE(PanelShown());

  // The backend holds less than the stored balance says: it refuses, and nothing is sent.
  backend->Spend(account, 1970);
  OpenChat(std::string(kTwo) + "PlayerOne");
  BuyEmojiFive();
  ASSERT_TRUE(Until([] { return !Loading::Instance->isShown(); }));
  EXPECT_EQ(EmojisSent(), 1u);
  EXPECT_TRUE(PanelShown());
  ASSERT_TRUE(PopupManager::reference->isShown());
  EXPECT_EQ(PopupManager::reference->shownText(), ChatPanelController::kNotEnoughCoins);
  PopupManager::reference->ClosePopup();
  EXPECT_EQ(backend->Coins(account), 10);

  // No backend at all: the overlay goes, nothing is sent, the panel stays.
  server->Stop();
  BuyEmojiFive();
  ASSERT_TRUE(Until([] { return !Loading::Instance->isShown(); }));
  EXPECT_EQ(EmojisSent(), 1u);
  EXPECT_TRUE(PanelShown());
}

TEST_F(ChatServerTest, VoiceMessagesAreUploadedAnnouncedDownloadedAndATapPlaysTheNewest) {
  const std::string first = RecordAndSend(1.0);
  const std::string second = RecordAndSend(2.0);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(first.rfind(server->url() + "/api/audio/", 0), 0u) << first;
  EXPECT_TRUE(Shown(std::string(kPanel) + "InputHolder/RecordButton")) << "ready again after each upload";
  Press(std::string(kPanel) + "CloseButton");

  Announce(first);
  Announce(second);
  AudioSource& player = *chat().audioController->downloadAudioSource;
  ASSERT_TRUE(Until([&] { return player.clip && std::abs(Sounding(*player.clip) - 2.0) < 0.05; }));
  ASSERT_TRUE(Shown(std::string(kTwo) + "PlayerTwo/ChatAudioBubble"));
  Press(std::string(kTwo) + "PlayerTwo/ChatAudioBubble");
  const auto heard = t.audio().LastHeard("VoiceMessage");
  ASSERT_NE(heard, nullptr);
  EXPECT_NEAR(Sounding(*heard), 2.0, 0.05) << "the second message, whichever bubble is tapped";
  EXPECT_FALSE(Shown(std::string(kTwo) + "PlayerTwo/ChatAudioBubble"));

  // Files of the backend that are no voice messages: dropped with one line each, nothing shown.
  const std::size_t played = t.audio().played.size();
  const struct {
    std::string url, logged;
  } bad[] = {
      {server->url() + "/api/avatars/" + std::string(32, 'a') + ".png", "not a 16-bit PCM WAV file"},
      {server->url() + "/api/audio/" + std::string(32, 'b') + ".wav", "the download failed"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.url);
    const std::size_t before = LogCount(c.logged);
    Announce(c.url);
    ASSERT_TRUE(Until([&] { return LogCount(c.logged) == before + 1; }));
    EXPECT_FALSE(Shown(std::string(kTwo) + "PlayerTwo/ChatAudioBubble"));
  }
  EXPECT_NEAR(Sounding(*player.clip), 2.0, 0.05) << "the message held is still the last good one";
  EXPECT_EQ(t.audio().played.size(), played) << "nothing played";

  // An address is all it takes to fetch a recording: the log tells of both uploads and announcements
  // without their file names.
  for (const std::string& url : {first, second}) {
    const std::string name = UnguessableFileName(url);
    ASSERT_FALSE(name.empty()) << url;
    EXPECT_EQ(LogCount(name), 0u) << url;
  }
  EXPECT_EQ(LogCount("The UPLOAD URL......." + server->url() + "/api/audio/[redacted]"), 2u);
  EXPECT_GE(LogCount("The Response of Send Audio"), 4u);
}

}  // namespace
}  // namespace qp::test
