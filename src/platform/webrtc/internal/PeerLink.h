#pragma once
// A MediaPeer wired to the signalling: what the peer produces (its description, its candidates) goes
// to the partner, what the partner relays is applied, and the decoded remote sound goes to the
// game's audio output. The call and the voice channel both talk to their partner through one.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "platform/webrtc/SignalingClient.h"
#include "platform/webrtc/internal/MediaPeer.h"

namespace qp::webrtc::internal {

class PeerLink {
 public:
  // `speaker` may be null (no sound is played); `channel` names the output channel.
  PeerLink(SignalingClient& signaling, PeerSettings settings, AudioOutput* speaker, AudioChannelState channel,
           LogFunction log);
  ~PeerLink();

  bool Start(bool offerer, std::string* error);
  // Applies a relayed "sdp" or "ice" message; false for any other type.
  bool Apply(const SignalMessage& message);
  // Sends what the peer produced, plays what it decoded, and hands back the changes of its state
  // (Connected, Disconnected, Failed, Error).
  std::vector<PeerHappening> Pump();
  void SetVolume(float volume);
  void SetMute(bool mute);

  MediaPeer& peer() { return peer_; }
  const MediaPeer& peer() const { return peer_; }
  // Loudness (RMS, 0 to 1) of the remote sound the last Pump played.
  float remoteLevel() const { return level_; }

 private:
  SignalingClient& signaling_;
  MediaPeer peer_;
  AudioOutput* speaker_;
  AudioChannelState channel_;
  LogFunction log_;
  bool streaming_ = false;
  float level_ = 0;
};

}  // namespace qp::webrtc::internal
