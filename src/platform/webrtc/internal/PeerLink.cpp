#include "platform/webrtc/internal/PeerLink.h"

#include <cmath>
#include <utility>

namespace qp::webrtc::internal {

PeerLink::PeerLink(SignalingClient& signaling, PeerSettings settings, AudioOutput* speaker, AudioChannelState channel,
                   LogFunction log)
    : signaling_(signaling), peer_(std::move(settings), log), speaker_(speaker), channel_(std::move(channel)),
      log_(std::move(log)) {}

PeerLink::~PeerLink() {
  if (speaker_ != nullptr && streaming_) speaker_->Stop(channel_.id);
}

bool PeerLink::Start(bool offerer, std::string* error) { return peer_.Start(offerer, error); }

bool PeerLink::Apply(const SignalMessage& message) {
  if (message.type == "sdp") {
    peer_.SetRemoteDescription(message.body["sdp_type"].get<std::string>(), message.body["sdp"].get<std::string>());
    return true;
  }
  if (message.type == "ice") {
    peer_.AddRemoteCandidate(message.body["mline"].get<int>(), message.body["candidate"].get<std::string>());
    return true;
  }
  return false;
}

std::vector<PeerHappening> PeerLink::Pump() {
  std::vector<PeerHappening> changes;
  for (PeerHappening& h : peer_.TakeHappenings()) {
    switch (h.kind) {
      case PeerHappening::Kind::LocalDescription:
        signaling_.Send({{"type", "sdp"}, {"sdp_type", h.sdpType}, {"sdp", h.text}});
        break;
      case PeerHappening::Kind::LocalCandidate:
        signaling_.Send({{"type", "ice"}, {"mline", h.mline}, {"candidate", h.text}});
        break;
      default:
        changes.push_back(std::move(h));
    }
  }
  const std::vector<float> sound = peer_.TakeRemoteAudio();
  if (!sound.empty()) {
    double sum = 0;
    for (float v : sound) sum += static_cast<double>(v) * v;
    level_ = static_cast<float>(std::sqrt(sum / static_cast<double>(sound.size())));
  }
  if (speaker_ != nullptr && !sound.empty()) {
    speaker_->Stream(channel_, MediaPeer::kAudioRate, sound.data(), sound.size());
    streaming_ = true;
  }
  return changes;
}

void PeerLink::SetVolume(float volume) {
  channel_.volume = volume;
  if (speaker_ != nullptr && streaming_) speaker_->Update(channel_);
}

void PeerLink::SetMute(bool mute) {
  channel_.mute = mute;
  if (speaker_ != nullptr && streaming_) speaker_->Update(channel_);
}

}  // namespace qp::webrtc::internal
