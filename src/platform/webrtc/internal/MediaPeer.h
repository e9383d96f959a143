#pragma once
// One WebRTC peer connection on GStreamer's webrtcbin: our audio (Opus) and video (VP8) out, the
// remote peer's decoded back, ICE by libnice, DTLS-SRTP on the wire.
//
// GStreamer does its work on its own threads. Whatever they produce for us (our session description
// and ICE candidates, state changes, decoded samples and pictures, statistics) is copied into queues
// under one lock, and the owner takes it on its own thread with the Take... calls, once per frame.
// Nothing the owner calls waits for the network; building the pipeline and tearing it down are the only
// calls that wait for GStreamer, and neither waits for the remote peer.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/webrtc/CallTypes.h"

namespace qp::webrtc::internal {

struct PeerSettings {
  bool sendAudio = true;
  bool sendVideo = true;
  bool receiveVideo = true;  // a voice channel carries sound only
  MediaSources sources;
  std::string cameraDevice;  // "/dev/videoN" for a camera
  int width = 320, height = 240, frameRate = 30;
  std::vector<IceServer> iceServers;
  bool localFrames = true;
};

struct PeerHappening {
  enum class Kind { LocalDescription, LocalCandidate, Connected, Disconnected, Failed, Error };
  Kind kind;
  std::string sdpType;  // LocalDescription: "offer" or "answer"
  std::string text;     // the SDP, the candidate or the error
  int mline = 0;
};

struct PeerStats {
  std::uint64_t txBytes = 0, rxBytes = 0;  // RTP payload and headers, all media
  std::uint64_t txAudioBytes = 0, rxAudioBytes = 0;
  std::uint64_t rxAudioPackets = 0, rxVideoPackets = 0;
};

class MediaPeer {
 public:
  static constexpr int kAudioRate = 48000;

  MediaPeer(PeerSettings settings, LogFunction log);
  ~MediaPeer();
  MediaPeer(const MediaPeer&) = delete;
  MediaPeer& operator=(const MediaPeer&) = delete;

  // Builds the pipeline and starts it; the offerer then makes the offer. False, with the reason, when
  // GStreamer or a needed element is missing.
  bool Start(bool offerer, std::string* error);
  void SetRemoteDescription(const std::string& type, const std::string& sdp);
  void AddRemoteCandidate(int mline, const std::string& candidate);
  // Silences what we send (the media keeps flowing, so the peer notices nothing but silence).
  void SetSendAudio(bool on);
  void SetSendVideo(bool on);
  // Asks webrtcbin for its statistics; they show in stats() a moment later.
  void RequestStats();

  std::vector<PeerHappening> TakeHappenings();
  // Mono samples at kAudioRate decoded from the remote peer since the last call.
  std::vector<float> TakeRemoteAudio();
  std::vector<std::shared_ptr<const Frame>> TakeFrames(bool remote);
  PeerStats stats() const;
  // When the first remote sound and picture were decoded (for the benchmark).
  std::optional<std::chrono::steady_clock::time_point> firstRemoteAudio() const;
  std::optional<std::chrono::steady_clock::time_point> firstRemoteFrame() const;
  bool hasRemoteAudio() const;
  bool hasRemoteVideo() const;

  struct Shared;

 private:
  PeerSettings settings_;
  LogFunction log_;
  std::shared_ptr<Shared> shared_;
};

// "stun:host:port" -> "stun://host:port"; TURN with its user and credential in the address.
std::string GstIceServerUrl(const IceServer& server);

}  // namespace qp::webrtc::internal
