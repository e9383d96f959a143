// Voice messages on the device, without a server: the recording from the engine's microphone (a test
// tone here), its progress and its stop at 5 seconds, the WAV file it leaves, and the refusals: no
// microphone, and an announced address that is not the backend's. Uploads and downloads against the
// reference server are in ChatServerTest.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ChatFixture.h"
#include "backend/Configuration.h"
#include "comms/AudioChatController.h"
#include "engine/audio/AudioCapture.h"
#include "shell/PopupManager.h"

namespace qp::test {
namespace {

class VoiceMessageTest : public ChatFixture {
 protected:
  void SetUp() override {
    TwoSeats();
    // No backend answers here: the upload fails at once.
    if (!Configuration::Instance) GameObject::Create("Configuration")->AddComponent<Configuration>();
    Configuration::Instance->SetConfiguration({{"API", {{"DOMAIN", "http://127.0.0.1:1/api/"}, {"SEND_AUDIO", "audio"}}}});
    OpenChat(std::string(kTwo) + "PlayerOne");
  }

  std::shared_ptr<AudioClip> Recording() const {
    std::ifstream in(chat().audioController->RecordingPath(), std::ios::binary);
    return AudioClip::FromWav({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, "recording");
  }
};

TEST_F(VoiceMessageTest, ARecordingStopsByItselfAtFiveSecondsAndAnEarlyStopLeavesTheRestSilent) {
  const std::string row = std::string(kPanel) + "InputHolder/";
  Press(row + "RecordButton");
  EXPECT_TRUE(Shown(row + "StopButton"));
  EXPECT_FALSE(Shown(row + "RecordButton"));
  t.RunFor(2.5);
  EXPECT_NEAR(chat().audioRecordProgressImage->fillAmount, 0.5, 0.02);
  t.RunFor(2.4);
  EXPECT_TRUE(Shown(row + "StopButton"));
  t.RunFor(0.2);
  EXPECT_FALSE(Shown(row + "StopButton"));
  auto whole = Recording();
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->channels, 1);
  EXPECT_EQ(whole->frequency, AudioChatController::kFrequency);
  EXPECT_EQ(whole->samplesPerChannel(), 5u * 44100u);
  EXPECT_DOUBLE_EQ(Sounding(*whole), 5.0);
  // The upload failed: the alert says so and the recorder is ready again.
  EXPECT_TRUE(PopupManager::reference->isShown());
  PopupManager::reference->ClosePopup();
  EXPECT_TRUE(Shown(row + "RecordButton"));
  EXPECT_FALSE(Shown(row + "Sending"));

  Press(row + "RecordButton");
  t.RunFor(2.0);
  Press(row + "StopButton");
  EXPECT_FALSE(t->microphone().IsRecording("")) << "the device is let go at the stop";
  auto early = Recording();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->samplesPerChannel(), 5u * 44100u);
  EXPECT_NEAR(Sounding(*early), 2.0, 0.05);
}

TEST_F(VoiceMessageTest, WithoutAMicrophoneNothingIsRecordedAndThePlayerIsToldWhy) {
  t->microphone().SetCapture(std::make_unique<NoCapture>());
  const std::string row = std::string(kPanel) + "InputHolder/";
  Press(row + "RecordButton");
  ASSERT_TRUE(PopupManager::reference->isShown());
  EXPECT_EQ(PopupManager::reference->shownText(), ChatPanelController::kNoMicrophone);
  EXPECT_TRUE(Shown(row + "RecordButton"));
  EXPECT_FALSE(Shown(row + "StopButton"));
  t.RunFor(6);
  EXPECT_FALSE(std::filesystem::exists(chat().audioController->RecordingPath()));
  EXPECT_TRUE(Sent("req_send_audio").empty());
}

TEST_F(VoiceMessageTest, AnAnnouncedAddressOffTheBackendIsDroppedWithOneLineAndFetchesNothing) {
  const char* addresses[] = {"http://elsewhere.test/api/audio/a.wav", "https://127.0.0.1:1/api/audio/a.wav",
                             "http://127.0.0.1:2/api/audio/a.wav", "http://evil@127.0.0.1:1/api/audio/a.wav",
                             "file:///etc/passwd", ""};
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    const std::size_t before = LogCount("not an address of the backend");
    Deliver("res_send_audio", {{"user_id", "17"}, {"audio_filename", address}, {"game_id", kGameId}});
    EXPECT_EQ(LogCount("not an address of the backend"), before + 1);
    for (GameObject* root : t->RootObjects()) EXPECT_NE(root->name().rfind("Web_", 0), 0u) << root->name();
  }
  t.RunFor(0.5);
  EXPECT_FALSE(Shown(std::string(kTwo) + "PlayerTwo/ChatAudioBubble"));
}

}  // namespace
}  // namespace qp::test
