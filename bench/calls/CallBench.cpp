// Live calls between two players of one reference server, both in this process, every packet on
// loopback, media from the test sources. Prints the medians over the trials of:
//   - video call set-up: from both players joining the accepted address to the call accepted, to the
//     first remote sound decoded and to the first remote picture decoded (per side);
//   - mouth-to-ear latency of the test tone in a voice channel: from unmuting one side to the first
//     loud samples reaching the other side's audio output;
//   - CPU of a running video call (320x240, 30 fps, Opus + VP8 both ways) per side: the process's CPU
//     time over the wall time, halved (both sides run here).
//
//   calls_bench [--trials N]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/voice/VoiceEngine.h"
#include "platform/webrtc/CallFactory.h"
#include "platform/webrtc/internal/PeerLink.h"
#include "support/ReferenceServer.h"
#include "support/SeatedPlayers.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using qp::test::ReferenceServer;
using qp::test::SeatedPlayers;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An audio output that notes when loud samples first reach it after being armed.
class LoudnessProbe final : public qp::AudioOutput {
 public:
  void Play(const qp::AudioChannelState&, double) override {}
  void PlayOneShot(const qp::AudioChannelState&, const std::shared_ptr<qp::AudioClip>&) override {}
  void Stop(int) override {}
  void Pause(int, bool) override {}
  void Update(const qp::AudioChannelState&) override {}
  void Stream(const qp::AudioChannelState&, int, const float* samples, std::size_t count) override {
    received += count;
    if (!armed || heard) return;
    for (std::size_t i = 0; i < count; ++i) {
      if (std::fabs(samples[i]) > 0.1f) {
        heard = Clock::now();
        return;
      }
    }
  }
  bool armed = false;
  std::optional<Clock::time_point> heard;
  std::size_t received = 0;
};

qp::webrtc::MediaSources Sources() {
  qp::webrtc::MediaSources s;
  s.audio = qp::webrtc::MediaSources::Audio::Tone;
  s.video = qp::webrtc::MediaSources::Video::Pattern;
  s.localAddress = "127.0.0.1";
  return s;
}

bool Run(const std::function<void()>& step, const std::function<bool()>& done, SeatedPlayers& players,
         Clock::duration limit = 15s) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    step();
    players.Poll();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

struct SetUp {
  double accepted = NAN, audio = NAN, video = NAN;
};

}  // namespace

int main(int argc, char** argv) {
  int trials = 5;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--trials") == 0) trials = std::max(1, std::atoi(argv[i + 1]));
  }
  std::string error;
  qp::test::ReferenceServerOptions options;
  auto server = ReferenceServer::Start(options, &error);
  if (!server) {
    std::fprintf(stderr, "calls_bench: %s\n", error.c_str());
    return 1;
  }
  std::vector<double> accepted, firstAudio, firstFrame, mouthToEar, cpuPerSide;
  for (int trial = 0; trial < trials; ++trial) {
    auto players = SeatedPlayers::Start(*server, 1, &error);
    if (!players) {
      std::fprintf(stderr, "calls_bench: %s\n", error.c_str());
      return 1;
    }
    // Video call set-up and CPU.
    const std::string address = players->AcceptedVideoCall(0, 1, &error);
    qp::RecordingAudioOutput speakerA, speakerB;
    std::vector<std::unique_ptr<qp::webrtc::Call>> calls;
    for (int side = 0; side < 2; ++side) {
      qp::webrtc::CallOptions callOptions;
      callOptions.sources = Sources();
      callOptions.speaker = side == 0 ? &speakerA : &speakerB;
      qp::webrtc::NetworkConfig network;
      network.signalingUrl = players->signalingUrl();
      network.credentials = (*players)[static_cast<std::size_t>(side)].credentials;
      auto call = qp::webrtc::CallFactory(callOptions).Create(network);
      qp::webrtc::MediaConfig media;
      media.idealWidth = 320;
      media.idealHeight = 240;
      call->Configure(media);
      calls.push_back(std::move(call));
    }
    std::optional<Clock::time_point> acceptedAt;
    calls[1]->Subscribe([&](const qp::webrtc::CallEvent& e) {
      if (e.type == qp::webrtc::CallEventType::ListeningFailed) calls[1]->CallAddress(address);
      if (e.type == qp::webrtc::CallEventType::CallAccepted && !acceptedAt) acceptedAt = Clock::now();
    });
    const auto start = Clock::now();
    calls[0]->Listen(address);
    calls[1]->Listen(address);
    const auto step = [&] {
      for (auto& c : calls) c->Update();
    };
    const auto peer = [&](int side) -> const qp::webrtc::internal::MediaPeer* {
      return calls[static_cast<std::size_t>(side)]->link() ? &calls[static_cast<std::size_t>(side)]->link()->peer() : nullptr;
    };
    const bool up = Run(step, [&] {
      return peer(0) && peer(1) && peer(0)->firstRemoteFrame() && peer(1)->firstRemoteFrame() &&
             peer(0)->firstRemoteAudio() && peer(1)->firstRemoteAudio() && acceptedAt;
    }, *players);
    if (!up) {
      std::fprintf(stderr, "calls_bench: the video call did not come up (accepted %d, peers %d %d, frames %d %d, sound %d %d)\n",
                   acceptedAt.has_value(), peer(0) != nullptr, peer(1) != nullptr,
                   peer(0) && peer(0)->firstRemoteFrame(), peer(1) && peer(1)->firstRemoteFrame(),
                   peer(0) && peer(0)->firstRemoteAudio(), peer(1) && peer(1)->firstRemoteAudio());
      return 1;
    }
    accepted.push_back(Ms(*acceptedAt - start));
    for (int side = 0; side < 2; ++side) {
      firstAudio.push_back(Ms(*peer(side)->firstRemoteAudio() - start));
      firstFrame.push_back(Ms(*peer(side)->firstRemoteFrame() - start));
    }
    const double cpu0 = CpuSeconds();
    const auto wall0 = Clock::now();
    Run(step, [&] { return Clock::now() - wall0 > 3s; }, *players, 10s);
    cpuPerSide.push_back((CpuSeconds() - cpu0) / std::chrono::duration<double>(Clock::now() - wall0).count() / 2 * 100);
    calls.clear();

    // Mouth-to-ear in the voice channel: B unmutes, A listens.
    LoudnessProbe ear;
    qp::RecordingAudioOutput mouthSpeaker;
    std::vector<std::unique_ptr<qp::voice::VoiceEngine>> voices;
    for (int side = 0; side < 2; ++side) {
      qp::voice::VoiceEngineOptions v;
      v.signalingUrl = players->signalingUrl();
      v.credentials = (*players)[static_cast<std::size_t>(side)].credentials;
      v.sources = Sources();
      v.speaker = side == 0 ? static_cast<qp::AudioOutput*>(&ear) : &mouthSpeaker;
      voices.push_back(qp::voice::VoiceEngine::GetEngine(std::string(32, 'a'), v));
    }
    voices[1]->MuteLocalAudioStream(true);
    for (auto& v : voices) v->JoinChannel((*players)[0].gameId, "extra", 0);
    const auto pollVoices = [&] {
      for (auto& v : voices) v->Poll();
    };
    Run(pollVoices, [&] { return ear.received > 48000 / 2; }, *players);
    for (int round = 0; round < 5; ++round) {
      voices[1]->MuteLocalAudioStream(true);
      const auto quiet = Clock::now();
      Run(pollVoices, [&] { return Clock::now() - quiet > 400ms; }, *players);
      ear.heard.reset();
      ear.armed = true;
      const auto unmuted = Clock::now();
      voices[1]->MuteLocalAudioStream(false);
      if (Run(pollVoices, [&] { return ear.heard.has_value(); }, *players, 3s)) mouthToEar.push_back(Ms(*ear.heard - unmuted));
      ear.armed = false;
    }
  }
  std::printf("live calls on loopback, %d trials (medians)\n", trials);
  std::printf("  video call set-up: accepted %.0f ms, first remote audio %.0f ms, first remote frame %.0f ms\n",
              Median(accepted), Median(firstAudio), Median(firstFrame));
  std::printf("  mouth-to-ear (voice channel, unmute to loud samples at the output): %.0f ms over %zu rounds\n",
              Median(mouthToEar), mouthToEar.size());
  std::printf("  CPU of a running video call, per side: %.0f%% of one core\n", Median(cpuPerSide));
  return 0;
}
