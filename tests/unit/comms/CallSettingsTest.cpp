// The call settings: the shipped file's defaults, and what each setting changes.

#include <gtest/gtest.h>

#include "comms/CallSettings.h"

namespace qp {
namespace {

TEST(CallSettings, TheShippedDefaultsUseTheLocalServerTheRealDevicesAndNoIceServer) {
  std::string error;
  auto settings = Settings::Load(std::string(QUILLOP_RESOURCE_DIR) + "/settings.json", &error);
  ASSERT_TRUE(settings) << error;
  const CallSettings calls = CallSettings::Read(*settings);
  EXPECT_EQ(calls.signalingUrl, "ws://127.0.0.1:4321/callapp");
  EXPECT_TRUE(calls.iceServers.empty());
  EXPECT_EQ(calls.voiceAppId.size(), 32u);
  EXPECT_EQ(calls.sources.audio, webrtc::MediaSources::Audio::Microphone);
  EXPECT_EQ(calls.sources.video, webrtc::MediaSources::Video::Camera);
  EXPECT_EQ(calls.sources.localAddress, "");
}

TEST(CallSettings, TestSourcesLoopbackSecureSignalingAndTwoIceServers) {
  std::string error;
  auto settings = Settings::Load(std::string(QUILLOP_RESOURCE_DIR) + "/settings.json", &error,
                                 {{"callAudioSource", "tone"},
                                  {"callToneFrequency", "660"},
                                  {"callVideoSource", "pattern"},
                                  {"callLocalAddress", "127.0.0.1"},
                                  {"forceSecureSignaling", "true"},
                                  {"iceServer", "turn:relay.example:3478"},
                                  {"iceServerUser", "ann"},
                                  {"iceServerPassword", "pw"},
                                  {"iceServer2", "stun:stun.example:19302"}});
  ASSERT_TRUE(settings) << error;
  const CallSettings calls = CallSettings::Read(*settings);
  EXPECT_EQ(calls.signalingUrl, "wss://127.0.0.1:4321/callapp");
  ASSERT_EQ(calls.iceServers.size(), 2u);
  EXPECT_EQ(calls.iceServers[0].url, "turn:relay.example:3478");
  EXPECT_EQ(calls.iceServers[0].userName, "ann");
  EXPECT_EQ(calls.iceServers[1].userName, "");
  EXPECT_EQ(calls.sources.audio, webrtc::MediaSources::Audio::Tone);
  EXPECT_EQ(calls.sources.toneFrequency, 660);
  EXPECT_EQ(calls.sources.video, webrtc::MediaSources::Video::Pattern);
  EXPECT_EQ(calls.sources.localAddress, "127.0.0.1");
}

}  // namespace
}  // namespace qp
