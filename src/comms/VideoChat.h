#pragma once
// The video call of a two-player match, once both players agreed to it: one call of the call library
// under the address the game server handed out with the request (its "password"). Both players
// listen on it; the second is told that the address is taken and calls it instead, which connects the
// two. The call's events are handled from Update(), once per frame; the screen (`mUi`, VideoChatUI on
// the same object) shows what happens. Ending the call here sends nothing to the game server: the
// partner's call reports the end and that side ends its own. The match flow ends it at the end of the
// match and when a player leaves; the controller going (with its scene) ends it too.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "platform/webrtc/Call.h"
#include "platform/webrtc/CallFactory.h"

namespace qp {

class VideoChatUI;

class VideoChat : public MonoBehaviour {
 public:
  static InstanceField<VideoChat> reference;
  static constexpr std::size_t MAX_CODE_LENGTH = 256;

  std::string uSignalingUrl;
  std::string uSecureSignalingUrl;
  bool uForceSecureSignaling = false;
  std::string uIceServer, uIceServerUser, uIceServerPassword;
  std::string uIceServer2;
  bool uLog = false, uDebugConsole = false;

  Ref<VideoChatUI> mUi;
  webrtc::MediaConfig mMediaConfig;
  webrtc::MediaConfig mMediaConfigInUse;
  bool mCallActive = false;
  std::string mUseAddress;
  webrtc::ConnectionId mRemoteUserId;
  bool mAutoRejoin = false;
  float mRejoinTime = 2;
  bool mLocalFrameEvents = true;
  int mSleepTimeoutBackup = 0;
  bool mBlockSleep = true;

  // Shows or hides this player's call buttons (the seat panel's), when the call ends.
  std::function<void(bool)> showCallButtons;

  VideoChat();

  void StartCall(const std::string& pass);
  void ResetCall();
  void Join(const std::string& address);
  void Send(const std::string& msg);
  void SetRemoteVolume(float volume);
  void SetAudio(bool on) { mMediaConfig.audio = on; }
  void SetVideo(bool on) { mMediaConfig.video = on; }
  void SetVideoDevice(const std::string& device);
  void SetIdealResolution(int width, int height);
  void SetIdealFps(int fps) { mMediaConfig.idealFrameRate = fps; }
  // Switched off, the call sends black pictures (the partner's screen shows the placeholder).
  void SetSendVideo(bool on);
  void SetShowLocalVideo(bool show) { mLocalFrameEvents = show; }
  void SetAutoRejoin(bool rejoin, float rejoinTime);
  bool GetLoudspeakerStatus() const;
  void SetLoudspeakerStatus(bool on);
  std::vector<std::string> GetVideoDevices() const;
  bool CanSelectVideoDevice() const;
  // Whether the call sends a picture: a camera is there, or the test pattern stands in for one.
  bool HasCamera() const { return !GetVideoDevices().empty(); }
  bool HasCall() const { return mCall != nullptr; }
  // Sets the call up for `address` and listens on it (what the screen's opening runs).
  void SetupCallApp(const std::string& address);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool SetupCall();
  void CleanupCall();
  void OnCallEvent(const webrtc::CallEvent& event);
  void Append(const std::string& text);
  void SetupLibraryLog();

  std::unique_ptr<webrtc::CallFactory> factory_;
  std::unique_ptr<webrtc::Call> mCall;
  int subscription_ = 0;
  bool resetPending_ = false;  // an event asked for the end of the call while the call reported it
  bool sleepBlocked_ = false;
  bool sendVideo_ = true;
};

}  // namespace qp
