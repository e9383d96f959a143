// Live calls between players of a real reference server, every packet on loopback: the voice channel
// of a match and the video call under its accepted address, with a test tone and the test pattern as
// the media. What one side sends is checked where it arrives: the tone's pitch in the samples that
// reach the other side's audio output, the pattern's colour bars in the decoded remote pictures.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/voice/VoiceEngine.h"
#include "platform/webrtc/CallFactory.h"
#include "support/ReferenceServer.h"
#include "support/SeatedPlayers.h"

namespace qp::test {
namespace {

using namespace std::chrono_literals;
using webrtc::Call;
using webrtc::CallEvent;
using webrtc::CallEventType;

// Pitch from the zero crossings of the last half second.
double Pitch(const std::vector<float>& samples, int rate) {
  const std::size_t n = static_cast<std::size_t>(rate / 2);
  if (samples.size() < n) return 0;
  int crossings = 0;
  for (std::size_t i = samples.size() - n + 1; i < samples.size(); ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  return crossings / 2.0 / 0.5;
}

class CallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!webrtc::CallFactory::Available(&why)) GTEST_SKIP() << why;
    ReferenceServerOptions options;
    options.environment["QUILLOP_CALL_HEARTBEAT_SECONDS"] = "1";
    options.environment["QUILLOP_LOG_LEVEL"] = "debug";
    server_ = ReferenceServer::Start(options, &why);
    ASSERT_TRUE(server_) << why;
    players_ = SeatedPlayers::Start(*server_, 2, &why);
    ASSERT_TRUE(players_) << why;
  }

  webrtc::MediaSources Sources(double tone) const {
    webrtc::MediaSources sources;
    sources.audio = webrtc::MediaSources::Audio::Tone;
    sources.video = webrtc::MediaSources::Video::Pattern;
    sources.toneFrequency = tone;
    sources.localAddress = "127.0.0.1";
    return sources;
  }

  std::unique_ptr<voice::VoiceEngine> Voice(std::size_t player, double tone, RecordingAudioOutput* speaker) {
    voice::VoiceEngineOptions options;
    options.signalingUrl = players_->signalingUrl();
    options.credentials = (*players_)[player].credentials;
    options.sources = Sources(tone);
    options.speaker = speaker;
    options.statsIntervalSeconds = 0.5;
    options.log = Logger(player);
    return voice::VoiceEngine::GetEngine(std::string(32, 'a'), options);
  }

  std::unique_ptr<Call> VideoCall(std::size_t player, double tone, RecordingAudioOutput* speaker) {
    webrtc::CallOptions options;
    options.sources = Sources(tone);
    options.speaker = speaker;
    options.connectTimeoutSeconds = 10;
    options.log = Logger(player);
    webrtc::CallFactory factory(options);
    webrtc::NetworkConfig network;
    network.signalingUrl = players_->signalingUrl();
    network.credentials = (*players_)[player].credentials;
    auto call = factory.Create(network);
    webrtc::MediaConfig media;
    media.idealWidth = 320;
    media.idealHeight = 240;
    call->Configure(media);
    return call;
  }

  webrtc::LogFunction Logger(std::size_t player) {
    return [this, player](const std::string& line) { log_.push_back(std::to_string(player) + ": " + line); };
  }

  // Advances everything until `done`, in real time, counting the steps it took.
  bool Until(const std::function<void()>& step, const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      step();
      ++steps_;
      players_->Poll();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  std::string Log() const {
    std::string out;
    for (const auto& line : log_) out += line + "\n";
    return out + server_->Output();
  }

  std::unique_ptr<ReferenceServer> server_;
  std::unique_ptr<SeatedPlayers> players_;
  std::vector<std::string> log_;
  int steps_ = 0;
};

TEST_F(CallsTest, TheVoiceChannelCarriesEachSidesToneToTheOthersSpeakerWithRealStatistics) {
  RecordingAudioOutput speakerA, speakerB;
  auto a = Voice(0, 440, &speakerA);
  auto b = Voice(1, 660, &speakerB);
  std::vector<std::string> events;
  voice::RtcStats statsA, leftB;
  a->OnJoinChannelSuccess = [&](const std::string& channel, unsigned, int) { events.push_back("A joined " + channel); };
  a->OnUserJoined = [&](unsigned uid, int) { events.push_back("A sees " + std::to_string(uid)); };
  a->OnUserOffline = [&](unsigned uid, voice::UserOfflineReason) { events.push_back("A lost " + std::to_string(uid)); };
  a->OnRtcStats = [&](const voice::RtcStats& s) { statsA = s; };
  b->OnLeaveChannel = [&](const voice::RtcStats& s) { leftB = s; };
  const std::string channel = (*players_)[0].gameId;
  ASSERT_EQ(a->JoinChannel(channel, "extra", 0), 0);
  ASSERT_EQ(b->JoinChannel(channel, "extra", 0), 0);

  const auto heard = [](RecordingAudioOutput& out) { return out.streamed["VoiceCallAudio"].samples.size() >= 48000; };
  ASSERT_TRUE(Until([&] { a->Poll(); b->Poll(); }, [&] {
    // A bit rate needs two readings of the statistics, so it may come a report after the first bytes.
    return heard(speakerA) && heard(speakerB) && statsA.rxBytes > 0 && statsA.rxAudioKBitRate > 0;
  }))
      << Log();
  EXPECT_NEAR(Pitch(speakerA.streamed["VoiceCallAudio"].samples, 48000), 660, 20);
  EXPECT_NEAR(Pitch(speakerB.streamed["VoiceCallAudio"].samples, 48000), 440, 20);
  EXPECT_EQ(events[0], "A joined " + channel);
  EXPECT_EQ(events[1], "A sees " + (*players_)[1].credentials.userId);
  EXPECT_GT(statsA.txBytes, 1000u);
  EXPECT_EQ(statsA.users, 2u);
  // The media stack connects beside the frame, never in it: the frames went on while it did.
  EXPECT_GT(steps_, 3);

  b->LeaveChannel();
  b->LeaveChannel();  // a second leave is harmless
  EXPECT_GT(leftB.rxBytes, 1000u);
  ASSERT_TRUE(Until([&] { a->Poll(); b->Poll(); }, [&] { return events.size() == 3; }, 5s)) << Log();
  EXPECT_EQ(events[2], "A lost " + (*players_)[1].credentials.userId);
}

// The bars across the top of the SMPTE test pattern, left to right: white, yellow, cyan, green,
// magenta, red, blue; which of red, green and blue each one lights.
void ExpectColourBars(const webrtc::Frame& frame) {
  ASSERT_EQ(frame.format, webrtc::FramePixelFormat::ABGR);
  ASSERT_EQ(frame.buffer.size(), static_cast<std::size_t>(frame.width * frame.height * 4));
  const bool lit[7][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 7; ++i) {
    const int x = frame.width * (2 * i + 1) / 14;
    const int y = frame.height / 4;
    const std::uint8_t* px = &frame.buffer[static_cast<std::size_t>((y * frame.width + x) * 4)];
    for (int c = 0; c < 3; ++c) {
      if (lit[i][c]) {
        EXPECT_GT(px[c], 150) << "bar " << i << " channel " << c;
      } else {
        EXPECT_LT(px[c], 60) << "bar " << i << " channel " << c;
      }
    }
    EXPECT_EQ(px[3], 255) << "bar " << i << " is opaque";
  }
}

TEST_F(CallsTest, AVideoCallShowsEachSidesTestPatternAndSoundToTheOtherAndEndsWhenOneGoes) {
  std::string error;
  const std::string address = players_->AcceptedVideoCall(0, 1, &error);
  ASSERT_FALSE(address.empty()) << error;
  RecordingAudioOutput speakerA, speakerB;
  auto a = VideoCall(0, 440, &speakerA);
  auto b = VideoCall(1, 880, &speakerB);
  struct Side {
    std::vector<CallEventType> events;
    int remoteFrames = 0, localFrames = 0;
    std::shared_ptr<const webrtc::Frame> lastRemote;
    std::vector<std::string> messages;
  } sa, sb;
  const auto watch = [](Call& call, Side& side) {
    call.Subscribe([&side](const CallEvent& e) {
      side.events.push_back(e.type);
      if (e.type == CallEventType::Message) side.messages.push_back(e.text);
      if (e.type == CallEventType::FrameUpdate) {
        if (e.isRemote) {
          ++side.remoteFrames;
          side.lastRemote = e.frame;
        } else {
          ++side.localFrames;
        }
      }
    });
  };
  watch(*a, sa);
  watch(*b, sb);
  // The one that listens second is told to call instead; the address it calls is the one it listened on.
  b->Subscribe([&](const CallEvent& e) {
    if (e.type == CallEventType::ListeningFailed) b->CallAddress(address);
  });
  a->Listen(address);
  ASSERT_TRUE(Until([&] { a->Update(); }, [&] { return !sa.events.empty(); })) << Log();
  EXPECT_EQ(sa.events[0], CallEventType::WaitForIncomingCall);
  b->Listen(address);

  constexpr int kFrames = 15;
  ASSERT_TRUE(Until([&] { a->Update(); b->Update(); },
                    [&] { return sa.remoteFrames >= kFrames && sb.remoteFrames >= kFrames &&
                                 speakerA.streamed["VideoCallAudio"].samples.size() >= 48000 &&
                                 speakerB.streamed["VideoCallAudio"].samples.size() >= 48000; }))
      << Log();
  EXPECT_NE(std::find(sb.events.begin(), sb.events.end(), CallEventType::CallAccepted), sb.events.end());
  EXPECT_TRUE(a->HasVideoTrack(a->remote()));
  EXPECT_TRUE(a->HasAudioTrack(a->remote()));
  EXPECT_GT(sa.localFrames, 0);
  ASSERT_TRUE(sa.lastRemote);
  EXPECT_EQ(sa.lastRemote->width, 320);
  EXPECT_EQ(sa.lastRemote->height, 240);
  ExpectColourBars(*sa.lastRemote);
  ExpectColourBars(*sb.lastRemote);
  EXPECT_NEAR(Pitch(speakerA.streamed["VideoCallAudio"].samples, 48000), 880, 25);
  EXPECT_NEAR(Pitch(speakerB.streamed["VideoCallAudio"].samples, 48000), 440, 25);
  EXPECT_GT(steps_, 3);

  a->Send("hello from A");
  ASSERT_TRUE(Until([&] { a->Update(); b->Update(); }, [&] { return !sb.messages.empty(); }, 5s)) << Log();
  EXPECT_EQ(sb.messages[0], "hello from A");

  // B goes without a word (as a crashed game would): A's call ends within seconds.
  b.reset();
  const auto gone = std::chrono::steady_clock::now();
  ASSERT_TRUE(Until([&] { a->Update(); }, [&] { return sa.events.back() == CallEventType::CallEnded; }, 5s)) << Log();
  EXPECT_LT(std::chrono::steady_clock::now() - gone, 3s);
}

TEST_F(CallsTest, APlayerOfAnotherMatchGetsNeitherTheChannelNorTheCallAddress) {
  std::string error;
  const std::string address = players_->AcceptedVideoCall(0, 1, &error);
  ASSERT_FALSE(address.empty()) << error;
  RecordingAudioOutput speaker;
  auto intruder = Voice(2, 440, &speaker);
  std::vector<int> errors;
  bool joined = false;
  intruder->OnError = [&](int code, const std::string&) { errors.push_back(code); };
  intruder->OnJoinChannelSuccess = [&](const std::string&, unsigned, int) { joined = true; };
  intruder->JoinChannel((*players_)[0].gameId, "extra", 0);

  auto call = VideoCall(2, 440, &speaker);
  std::vector<CallEvent> events;
  call->Subscribe([&](const CallEvent& e) { events.push_back(e); });
  call->Listen(address);
  ASSERT_TRUE(Until([&] { intruder->Poll(); call->Update(); }, [&] { return !errors.empty() && !events.empty(); })) << Log();
  EXPECT_EQ(errors, std::vector<int>{voice::ERR_JOIN_CHANNEL_REJECTED});
  EXPECT_FALSE(joined);
  EXPECT_EQ(events[0].type, CallEventType::ListeningFailed);
  call->CallAddress(address);
  ASSERT_TRUE(Until([&] { call->Update(); }, [&] { return events.size() == 2; })) << Log();
  EXPECT_EQ(events[1].type, CallEventType::ConnectionFailed);
  EXPECT_EQ(events[1].text, "not a call of your match");
  EXPECT_TRUE(speaker.streamed.empty());
}

TEST_F(CallsTest, TheVoiceChannelEndsWhenTheMatchEnds) {
  RecordingAudioOutput speakerC, speakerD;
  auto c = Voice(2, 440, &speakerC);
  auto d = Voice(3, 660, &speakerD);
  int lostC = 0, lostD = 0;
  c->OnConnectionLost = [&] { ++lostC; };
  d->OnConnectionLost = [&] { ++lostD; };
  const std::string channel = (*players_)[2].gameId;
  c->JoinChannel(channel, "extra", 0);
  d->JoinChannel(channel, "extra", 0);
  ASSERT_TRUE(Until([&] { c->Poll(); d->Poll(); }, [&] { return !speakerC.streamed["VoiceCallAudio"].samples.empty(); }))
      << Log();
  players_->Leave(3);
  ASSERT_TRUE(Until([&] { c->Poll(); d->Poll(); }, [&] { return lostC == 1 && lostD == 1; }, 5s)) << Log();
  EXPECT_FALSE(c->link());
}

}  // namespace
}  // namespace qp::test
