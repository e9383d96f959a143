#pragma once
// The real-time voice service: an engine for an application id that joins a channel by name, where
// the players of one match talk. Our own service, on the reference server's signalling ("/callapp")
// and a WebRTC connection (Opus over DTLS-SRTP) to the other member of the channel, whose sound plays
// on the game's audio output.
//
// The channel is open to the two players of a running match and named by its game id; the server
// checks the session of the signed-in player, so no token is passed here. Callbacks run only inside
// Poll(), once per frame, on the owner's thread; nothing here waits for the network.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "platform/webrtc/CallTypes.h"

namespace qp::webrtc {
class SignalingClient;
struct SignalMessage;
namespace internal {
class PeerLink;
}
}  // namespace qp::webrtc

namespace qp::voice {

enum class LogFilter { OFF = 0, CRITICAL = 8, ERROR = 12, WARNING = 14, INFO = 15, DEBUG = 0x80f };
enum class ChannelProfile { GAME_FREE_MODE = 0, GAME_COMMAND_MODE = 1 };
enum class UserOfflineReason { QUIT = 0, DROPPED = 1 };

// Error and warning codes the callbacks report; GetErrorDescription names them.
enum ErrorCode : int {
  ERR_OK = 0,
  ERR_INVALID_APP_ID = 101,
  ERR_INVALID_CHANNEL_NAME = 102,
  ERR_JOIN_CHANNEL_REJECTED = 17,
  ERR_NOT_READY = 3,
  ERR_MEDIA = 1001,
  WARN_PEER_CONNECTION_LOST = 106,
};

struct RtcStats {
  unsigned duration = 0;  // seconds in the channel
  std::uint64_t txBytes = 0, rxBytes = 0;
  unsigned txKBitRate = 0, rxKBitRate = 0;
  unsigned txAudioKBitRate = 0, rxAudioKBitRate = 0;
  unsigned users = 0;  // in the channel, ourselves included
};

struct AudioVolumeInfo {
  unsigned uid = 0;
  unsigned volume = 0;  // 0 to 255
};

struct VoiceEngineOptions {
  std::string signalingUrl;
  std::vector<webrtc::IceServer> iceServers;
  webrtc::SignalingCredentials credentials;
  webrtc::MediaSources sources;
  AudioOutput* speaker = nullptr;
  double statsIntervalSeconds = 2;
  webrtc::LogFunction log;
};

class VoiceEngine {
 public:
  // The engine for an application id (32 hexadecimal characters); a bad id makes every join fail
  // with ERR_INVALID_APP_ID.
  static std::unique_ptr<VoiceEngine> GetEngine(const std::string& appId, VoiceEngineOptions options);
  static std::string GetSdkVersion();
  static std::string GetErrorDescription(int code);

  ~VoiceEngine();
  VoiceEngine(const VoiceEngine&) = delete;
  VoiceEngine& operator=(const VoiceEngine&) = delete;

  // 0 when the join is under way (OnJoinChannelSuccess follows), an error code otherwise.
  int JoinChannel(const std::string& channelName, const std::string& info, unsigned uid);
  // Leaves the channel (OnLeaveChannel with the call's statistics); leaving when not in one does nothing.
  int LeaveChannel();
  int SetLogFilter(LogFilter filter);
  int SetChannelProfile(ChannelProfile profile);
  // Our service mixes no audio files: both read 0.
  int GetAudioMixingDuration() const { return 0; }
  int GetAudioMixingCurrentPosition() const { return 0; }
  void MuteLocalAudioStream(bool muted);
  void SetPlaybackVolume(float volume);

  void Poll();

  bool inChannel() const { return !channel_.empty(); }
  const std::string& channel() const { return channel_; }
  const webrtc::internal::PeerLink* link() const { return link_.get(); }

  std::function<void(const std::string& channel, unsigned uid, int elapsedMs)> OnJoinChannelSuccess;
  std::function<void(const RtcStats&)> OnLeaveChannel;
  std::function<void(const RtcStats&)> OnRtcStats;
  std::function<void(unsigned uid, int elapsedMs)> OnUserJoined;
  std::function<void(unsigned uid, UserOfflineReason reason)> OnUserOffline;
  std::function<void(unsigned uid, bool muted)> OnUserMuted;
  std::function<void(const std::vector<AudioVolumeInfo>& speakers, int speakerNumber, int totalVolume)> OnVolumeIndication;
  std::function<void(int code, const std::string& message)> OnWarning;
  std::function<void(int code, const std::string& message)> OnError;
  std::function<void(int route)> OnAudioRouteChanged;
  std::function<void()> OnRequestToken;
  std::function<void()> OnConnectionInterrupted;
  std::function<void()> OnConnectionLost;

 private:
  VoiceEngine(std::string appId, VoiceEngineOptions options);
  void OnSignal(const webrtc::SignalMessage& message);
  void Error(int code, const std::string& message);
  void DropPeer();
  RtcStats Stats(bool advance);
  void Log(const std::string& line) const;

  std::string appId_;
  VoiceEngineOptions options_;
  LogFilter filter_ = LogFilter::INFO;
  ChannelProfile profile_ = ChannelProfile::GAME_FREE_MODE;
  std::unique_ptr<webrtc::SignalingClient> signaling_;
  std::unique_ptr<webrtc::internal::PeerLink> link_;
  std::string channel_;
  unsigned uid_ = 0;
  unsigned remoteUid_ = 0;
  bool muted_ = false;
  float volume_ = 1;
  std::chrono::steady_clock::time_point joinedAt_;
  std::chrono::steady_clock::time_point lastStats_;
  RtcStats lastReported_;  // bytes of peers already gone
  std::uint64_t txAudioBytes_ = 0, rxAudioBytes_ = 0;
  RtcStats previous_;  // the last report, for its rates
  std::uint64_t previousTxAudio_ = 0, previousRxAudio_ = 0;
};

}  // namespace qp::voice
