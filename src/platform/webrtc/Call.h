#pragma once
// One video call: listen on or call an address through the signalling server, then a peer-to-peer
// connection to the one partner found there, with our camera and microphone out and the partner's
// sound played on the game's audio output and pictures handed over as frame events.
//
// Everything is reported through the call's events, and only from Update(), which the owner calls
// once per frame on its own thread; no call waits for the network. The address rules follow the
// signalling server: the first peer to listen waits ("waiting for incoming call"), a second one is
// told "listening failed" and then calls the address, which connects the two. A partner that hangs
// up or vanishes ends the call ("call ended"); a connection that cannot be made in
// `connectTimeoutSeconds` fails ("connection failed").

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "platform/webrtc/CallTypes.h"
#include "platform/webrtc/SignalingClient.h"

namespace qp::webrtc {

namespace internal {
class PeerLink;
}

struct CallOptions {
  MediaSources sources;
  AudioOutput* speaker = nullptr;  // where the partner's sound goes; null plays nothing
  std::string speakerChannel = "VideoCallAudio";
  int speakerId = -100;  // the output channel's id, apart from the game's sources
  // The camera to use: its device path, or empty for none (then we send no pictures).
  std::string cameraDevice;
  double connectTimeoutSeconds = 15;
  LogFunction log;
};

class Call {
 public:
  Call(NetworkConfig network, CallOptions options);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  int Subscribe(CallEventHandler handler);
  void Unsubscribe(int subscription);
  void SetLocalFrameEvents(bool on) { localFrames_ = on; }
  // The media of the next connection; a call that cannot have it reports "configuration failed".
  void Configure(const MediaConfig& config);
  void Listen(const std::string& address);
  void CallAddress(const std::string& address);
  // A text message to the partner, over the signalling connection.
  void Send(const std::string& text);
  void SetVolume(double volume, ConnectionId connection);
  bool HasAudioTrack(ConnectionId connection) const;
  bool HasVideoTrack(ConnectionId connection) const;
  // Silences our microphone, or sends it again.
  void SetAudioMuted(bool muted);
  // Sends black pictures instead of the camera's, or the camera's again.
  void SetVideoMuted(bool muted);
  void Update();

  ConnectionId remote() const { return remote_; }
  const internal::PeerLink* link() const { return link_.get(); }

 private:
  void Emit(CallEvent event);
  void Fail(CallEventType type, const std::string& text);
  void OnSignal(const SignalMessage& message);
  void Connect(bool offerer);
  void End();
  bool Ready(const char* operation);

  NetworkConfig network_;
  CallOptions options_;
  std::optional<MediaConfig> media_;
  std::unique_ptr<SignalingClient> signaling_;
  std::unique_ptr<internal::PeerLink> link_;
  std::map<int, CallEventHandler> handlers_;
  int nextSubscription_ = 1;
  bool localFrames_ = true;
  bool audioMuted_ = false;
  bool videoMuted_ = false;
  ConnectionId remote_;
  std::int16_t nextConnection_ = 0;
  bool accepted_ = false;
  std::optional<std::chrono::steady_clock::time_point> connectDeadline_;
};

}  // namespace qp::webrtc
