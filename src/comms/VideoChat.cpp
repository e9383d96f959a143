#include "comms/VideoChat.h"

#include "backend/Database.h"
#include "comms/CallSettings.h"
#include "comms/VideoChatUI.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "shell/Settings.h"

namespace qp {

using webrtc::CallEvent;
using webrtc::CallEventType;

InstanceField<VideoChat> VideoChat::reference;

namespace {
constexpr const char* kRejoin = "Rejoin";
}

VideoChat::VideoChat() {
  // The media before any call asks for its own.
  mMediaConfig.audio = true;
  mMediaConfig.video = true;
  mMediaConfig.videoDevice.clear();
  mMediaConfig.minWidth = 160;
  mMediaConfig.minHeight = 120;
  mMediaConfig.maxWidth = 1920;
  mMediaConfig.maxHeight = 1080;
  mMediaConfig.idealWidth = 160;
  mMediaConfig.idealHeight = 120;
  mMediaConfig.idealFrameRate = 30;
  RegisterInvokable(kRejoin, [this] { SetupCallApp(mUseAddress); });
}

void VideoChat::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  if (!mUi) mUi = GetComponent<VideoChatUI>();
  const Settings* settings = engine().services().Get<Settings>();
  CallSettings calls;
  if (settings) {
    calls = CallSettings::Read(*settings);
    uSignalingUrl = settings->Get("signalingUrl");
    uSecureSignalingUrl = settings->Get("secureSignalingUrl");
    uForceSecureSignaling = settings->Get("forceSecureSignaling", "false") == "true";
    uIceServer = settings->Get("iceServer");
    uIceServerUser = settings->Get("iceServerUser");
    uIceServerPassword = settings->Get("iceServerPassword");
    uIceServer2 = settings->Get("iceServer2");
  }
  webrtc::CallOptions options;
  options.sources = calls.sources;
  options.speaker = &engine().audioOutput();
  options.log = [](const std::string& line) { Debug::Log(line); };
  factory_ = std::make_unique<webrtc::CallFactory>(std::move(options));
  SetupLibraryLog();
  if (mUi) mUi->SetupVideoUi(mLocalFrameEvents, HasCamera());
}

void VideoChat::SetupLibraryLog() {
  // The call library writes through the game's log already; with both switches on it says so once.
  static bool sLogSet = false;
  if (uDebugConsole && uLog && !sLogSet) {
    sLogSet = true;
    Debug::Log("Log active");
  }
}

void VideoChat::OnDestroy() {
  if (reference.get() == this) CleanupCall();
  ReleaseSingleInstance(reference, this);
}

void VideoChat::StartCall(const std::string& pass) {
  if (mUi) {
    mUi->JoinButtonPressed(pass);
  } else {
    SetupCallApp(pass);
  }
}

void VideoChat::SetupCallApp(const std::string& address) {
  if (mCallActive) {
    Debug::LogError("Join call failed. Call is already/still active");
    return;
  }
  // The media stack starts with the first call, not with every match screen (offline ones too).
  std::string why;
  if (!webrtc::CallFactory::Available(&why)) Debug::LogError("VideoChat -> SetupCallApp -> the call library failed to initialise: " + why);
  mMediaConfig.videoDevice = "1";
  mMediaConfig.audio = true;
  mMediaConfig.video = true;
  mMediaConfig.idealWidth = 320;
  mMediaConfig.idealHeight = 240;
  mMediaConfig.idealFrameRate = 320;
  SetAutoRejoin(false, 2);
  mLocalFrameEvents = true;
  if (!SetupCall()) return;
  if (mUi) mUi->SetStatus("Connecting...");
  Append("Trying to listen on address " + address);
  Join(address);
}

bool VideoChat::SetupCall() {
  Append("Setting up ...");
  webrtc::NetworkConfig network;
  if (!uIceServer.empty()) network.iceServers.push_back({uIceServer, uIceServerUser, uIceServerPassword});
  if (!uIceServer2.empty()) network.iceServers.push_back({uIceServer2, "", ""});
  network.signalingUrl = uForceSecureSignaling ? uSecureSignalingUrl : uSignalingUrl;
  if (network.signalingUrl.empty()) {
    Debug::LogError("VideoChat -> SetupCall -> set signaling url is null or empty");
    Append("Failed to create the call");
    return false;
  }
  const Database& db = Database::Ensure();
  network.credentials = {db.GetString(Database::Key::USER_ID), db.GetString(Database::Key::USER_SESSION_ID),
                         db.GetString(Database::Key::USER_TOKEN)};
  Debug::Log("Creating call using NetworkConfig: " + network.signalingUrl);
  mCall = factory_ ? factory_->Create(network) : nullptr;
  if (!mCall) {
    Append("Failed to create the call");
    return false;
  }
  mCall->SetLocalFrameEvents(mLocalFrameEvents);
  const std::vector<std::string> devices = GetVideoDevices();
  if (devices.empty()) Debug::Log("no device found or no device information available");
  for (const std::string& d : devices) Debug::Log("device found: " + d);
  Append("Call created!");
  Ref<VideoChat> self(this);
  subscription_ = mCall->Subscribe([self](const CallEvent& e) {
    if (self) self->OnCallEvent(e);
  });
  mMediaConfigInUse = mMediaConfig.DeepClone();
  Debug::Log("Configure call using MediaConfig: " + std::to_string(mMediaConfigInUse.idealWidth) + "x" +
             std::to_string(mMediaConfigInUse.idealHeight) + " at " + std::to_string(mMediaConfigInUse.idealFrameRate));
  mCall->Configure(mMediaConfigInUse);
  sendVideo_ = true;
  if (mUi) {
    mUi->ClearLocalVideo();
    mUi->ClearRemoteVideo();
    mUi->SetupVideoUi(mLocalFrameEvents, HasCamera());
  }
  if (mBlockSleep && !sleepBlocked_) {
    mSleepTimeoutBackup = engine().screen().sleepTimeout();
    engine().screen().SetSleepTimeout(Screen::NeverSleep);
    sleepBlocked_ = true;
  }
  return true;
}

void VideoChat::Join(const std::string& address) {
  if (address.size() > MAX_CODE_LENGTH) {
    Debug::LogError("Address can't be longer than " + std::to_string(MAX_CODE_LENGTH));
    return;
  }
  mUseAddress = address;
  if (mCallActive) {
    Debug::LogError("Join call failed. Call is already/still active");
    return;
  }
  if (!mCall) return;
  Debug::Log("Try listing on address: " + address);
  mCallActive = true;
  mCall->Listen(address);
}

void VideoChat::Send(const std::string& msg) {
  if (mCall) mCall->Send(msg);
}

void VideoChat::SetRemoteVolume(float volume) {
  if (mCall && mRemoteUserId.valid()) mCall->SetVolume(volume, mRemoteUserId);
}

void VideoChat::SetSendVideo(bool on) {
  sendVideo_ = on;
  if (mCall) mCall->SetVideoMuted(!on);
}

void VideoChat::SetVideoDevice(const std::string& device) {
  mMediaConfig.videoDevice = device;
  if (factory_) factory_->SetVideoDevice(device);
}

void VideoChat::SetIdealResolution(int width, int height) {
  mMediaConfig.idealWidth = width;
  mMediaConfig.idealHeight = height;
}

void VideoChat::SetAutoRejoin(bool rejoin, float rejoinTime) {
  mAutoRejoin = rejoin;
  mRejoinTime = rejoinTime;
}

bool VideoChat::GetLoudspeakerStatus() const { return factory_ && factory_->IsLoudspeakerActive(); }

void VideoChat::SetLoudspeakerStatus(bool on) {
  if (factory_) factory_->SetLoudspeakerStatus(on);
}

std::vector<std::string> VideoChat::GetVideoDevices() const {
  return factory_ ? factory_->GetVideoDevices() : std::vector<std::string>{};
}

bool VideoChat::CanSelectVideoDevice() const { return factory_ && factory_->CanSelectVideoDevice(); }

void VideoChat::Append(const std::string& text) {
  // The call address is the call's secret: the log guard masks it on the screen as in the log.
  const std::string shown = engine().console().guard().Redact(text);
  Debug::Log("Chat output: " + shown);
  if (mUi) mUi->Append(shown);
}

void VideoChat::OnCallEvent(const CallEvent& e) {
  switch (e.type) {
    case CallEventType::WaitForIncomingCall:
      Append("Waiting for incoming call address: " + e.text);
      return;
    case CallEventType::CallAccepted:
      Append("Connection established");
      if (mUi) mUi->SetStatus("Connected");
      mRemoteUserId = e.connection;
      Debug::Log("New connection with id: " + std::to_string(e.connection.id) +
                 " audio:" + (mCall && mCall->HasAudioTrack(e.connection) ? "true" : "false") +
                 " video:" + (mCall && mCall->HasVideoTrack(e.connection) ? "true" : "false"));
      return;
    case CallEventType::CallEnded:
      Append("Call ended");
      resetPending_ = true;
      return;
    case CallEventType::FrameUpdate:
      if (mUi && e.frame) mUi->UpdateFrame(*e.frame, e.isRemote);
      return;
    case CallEventType::Message:
      Append(e.text);
      return;
    case CallEventType::ConnectionFailed:
      Append("Connection failed error: " + e.text);
      resetPending_ = true;
      return;
    case CallEventType::ListeningFailed:
      if (mCall) mCall->CallAddress(mUseAddress);
      return;
    case CallEventType::ConfigurationFailed:
      Append("Configuration failed error: " + e.text);
      resetPending_ = true;
      return;
  }
}

void VideoChat::Update() {
  if (!mCall) return;
  mCall->Update();
  if (!resetPending_) return;
  // The call is released only once it has finished reporting.
  resetPending_ = false;
  const bool rejoin = mAutoRejoin;
  CleanupCall();
  if (mUi) mUi->CloseVideoPanel();
  if (rejoin) {
    Invoke(kRejoin, mRejoinTime);
  } else if (showCallButtons) {
    showCallButtons(true);
  }
}

void VideoChat::CleanupCall() {
  if (!mCall) {
    mCallActive = false;
    return;
  }
  if (mUi) {
    Debug::Log("Video call -> frames shown: " + std::to_string(mUi->remote.framesTotal) + " remote, " +
               std::to_string(mUi->local.framesTotal) + " local");
  }
  Debug::Log("Destroying call!");
  mCall->Unsubscribe(subscription_);
  mCall.reset();
  mCallActive = false;
  mRemoteUserId = {};
  resetPending_ = false;
  Debug::Log("Call destroyed");
  if (sleepBlocked_) {
    engine().screen().SetSleepTimeout(mSleepTimeoutBackup);
    sleepBlocked_ = false;
  }
}

void VideoChat::ResetCall() {
  SetAutoRejoin(false, mRejoinTime);
  CancelInvoke(kRejoin);
  // Nothing to end (the match ends, or a player leaves, with no call): the buttons stay as they are.
  const bool inCall = mCall != nullptr || (mUi && mUi->IsShown());
  CleanupCall();
  if (mUi) mUi->CloseVideoPanel();
  if (inCall && showCallButtons) showCallButtons(true);
}

}  // namespace qp
