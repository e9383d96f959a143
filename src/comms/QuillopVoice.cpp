#include "comms/QuillopVoice.h"

#include "backend/Database.h"
#include "comms/CallSettings.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "online/SocketManager.h"

namespace qp {

InstanceField<QuillopVoice> QuillopVoice::reference;

namespace {

std::string Seconds(std::chrono::steady_clock::duration d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  const std::string ss = std::to_string(s % 60);
  return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
}

std::string Stats(const char* head, const voice::RtcStats& s) {
  return std::string(head) + " duration " + std::to_string(s.duration) + ", tx: " + std::to_string(s.txBytes) +
         ", rx: " + std::to_string(s.rxBytes) + ", tx kbps: " + std::to_string(s.txKBitRate) +
         ", rx kbps: " + std::to_string(s.rxKBitRate);
}

}  // namespace

void QuillopVoice::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  if (!myAnim) myAnim = GetComponent<Animator>();
  engine().application().vSyncCount = 0;
  engine().application().targetFrameRate = kTargetFrameRate;
}

void QuillopVoice::Start() {
  if (reference.get() != this) return;
  SetUpEngine();
}

void QuillopVoice::SetUpEngine() {
  const auto* settings = engine().services().Get<Settings>();
  const CallSettings call = settings ? CallSettings::Read(*settings) : CallSettings{};
  if (appId.empty()) appId = call.voiceAppId;
  const Database& db = Database::Ensure();
  voice::VoiceEngineOptions options;
  options.signalingUrl = call.signalingUrl;
  options.iceServers = call.iceServers;
  options.credentials = {db.GetString(Database::Key::USER_ID), db.GetString(Database::Key::USER_SESSION_ID),
                         db.GetString(Database::Key::USER_TOKEN)};
  options.sources = call.sources;
  options.speaker = &engine().audioOutput();
  options.log = [](const std::string& line) { Debug::Log(line); };
  mRtcEngine = voice::VoiceEngine::GetEngine(appId, std::move(options));
  if (versionText) versionText->text = "Version : " + voice::VoiceEngine::GetSdkVersion();

  voice::VoiceEngine& rtc = *mRtcEngine;
  rtc.OnJoinChannelSuccess = [this](const std::string& channel, unsigned uid, int) {
    Debug::Log("joinChannel callback uid: " + std::to_string(uid) + ", channel: " + channel +
               ", version: " + voice::VoiceEngine::GetSdkVersion());
    Show("Waiting for your opponent...");
  };
  rtc.OnLeaveChannel = [](const voice::RtcStats& s) { Debug::Log(Stats("onLeaveChannel callback", s)); };
  rtc.OnRtcStats = [this](const voice::RtcStats& s) {
    Debug::Log(Stats("onRtcStats callback", s) + ", tx(a) kbps: " + std::to_string(s.txAudioKBitRate) +
               ", rx(a) kbps: " + std::to_string(s.rxAudioKBitRate) + " users " + std::to_string(s.users));
    Debug::Log("Mixing File Meta " + std::to_string(mRtcEngine->GetAudioMixingDuration()) + ", " +
               std::to_string(mRtcEngine->GetAudioMixingCurrentPosition()));
  };
  rtc.OnUserJoined = [this](unsigned uid, int elapsed) {
    Debug::Log("onUserJoined callback uid " + std::to_string(uid) + " " + std::to_string(elapsed));
    peerSeen_ = true;
    connectedAt_ = std::chrono::steady_clock::now();
    Show("Connected");
  };
  rtc.OnUserOffline = [this](unsigned uid, voice::UserOfflineReason reason) {
    Debug::Log("onUserOffline callback uid " + std::to_string(uid) + " " + std::to_string(static_cast<int>(reason)));
    // The other player is gone from the channel (hung up, or their game or network went): the call is
    // over here too.
    if (!inCall_) return;
    Debug::Log("Ending Audio Call");
    LeaveChannelOnServerResponse();
  };
  rtc.OnUserMuted = [](unsigned uid, bool muted) {
    Debug::Log("onUserMuted callback uid " + std::to_string(uid) + " " + (muted ? "True" : "False"));
  };
  rtc.OnVolumeIndication = [](const std::vector<voice::AudioVolumeInfo>& speakers, int count, int) {
    if (speakers.empty()) return Debug::Log("onVolumeIndication only local " + std::to_string(count));
    for (const auto& s : speakers) {
      Debug::Log(std::to_string(count) + " onVolumeIndication " + std::to_string(s.uid) + " " + std::to_string(s.volume));
    }
  };
  rtc.OnWarning = [](int code, const std::string& message) {
    Debug::Log("onWarning callback " + std::to_string(code) + " " + message + " " +
               voice::VoiceEngine::GetErrorDescription(code));
  };
  rtc.OnError = [this](int code, const std::string& message) {
    Debug::Log("onError callback " + std::to_string(code) + " " + message + " " +
               voice::VoiceEngine::GetErrorDescription(code));
    if (inCall_ && !peerSeen_) Show("The call could not connect");
  };
  rtc.OnAudioRouteChanged = [](int route) { Debug::Log("onAudioRouteChanged " + std::to_string(route)); };
  rtc.OnRequestToken = [] { Debug::Log("OnRequestToken"); };
  rtc.OnConnectionInterrupted = [this] {
    Debug::Log("OnConnectionInterrupted");
    if (inCall_) Show("Reconnecting...");
  };
  rtc.OnConnectionLost = [this] {
    Debug::Log("OnConnectionLost");
    // The channel itself is gone (the service closed it, or we lost it): nothing is left to talk in.
    if (!inCall_) return;
    Debug::Log("Ending Audio Call");
    LeaveChannelOnServerResponse();
  };
  rtc.SetLogFilter(voice::LogFilter::INFO);
  rtc.SetChannelProfile(voice::ChannelProfile::GAME_FREE_MODE);
}

void QuillopVoice::Update() {
  if (mRtcEngine) {
    // The media stack connects beside the frame; a poll that takes a frame's time says so.
    const auto before = std::chrono::steady_clock::now();
    mRtcEngine->Poll();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    if (took.count() >= kSlowPollMs) {
      Debug::Log("QuillopVoice -> Update -> the voice service took " + std::to_string(took.count()) + " ms of the frame");
    }
  }
  if (inCall_ && durationText) {
    durationText->text = peerSeen_ ? Seconds(std::chrono::steady_clock::now() - connectedAt_) : std::string();
  }
}

void QuillopVoice::OnDestroy() {
  if (reference.get() != this) return;
  // Leaving the screen ends a call on this device only.
  Leave();
  mRtcEngine.reset();
  ReleaseSingleInstance(reference, this);
}

void QuillopVoice::Fire(const std::string& trigger) {
  if (!myAnim) return;
  myAnim->ResetTrigger(openTrigger);
  myAnim->ResetTrigger(closeTrigger);
  myAnim->SetTrigger(trigger);
}

void QuillopVoice::Show(const std::string& message) {
  if (mShownMessage) mShownMessage->text = message;
}

void QuillopVoice::JoinChannelPass(const std::string& pass) {
  Debug::Log("tap joinChannel with channel name " + pass);
  if (pass.empty() || !mRtcEngine) return;
  peerSeen_ = false;
  inCall_ = true;
  Show("Connecting...");
  if (durationText) durationText->text.clear();
  Fire(openTrigger);
  mRtcEngine->JoinChannel(pass, "extra", 0);
}

void QuillopVoice::JoinChannel() {
  if (!mChannelNameInputField || !mRtcEngine) return;
  std::string name = mChannelNameInputField->text();
  const auto first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return;
  name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
  mRtcEngine->JoinChannel(name, "extra", 0);
}

void QuillopVoice::Leave() {
  if (mRtcEngine) mRtcEngine->LeaveChannel();
  inCall_ = peerSeen_ = false;
  Fire(closeTrigger);
}

void QuillopVoice::LeaveChannel() {
  Leave();
  if (SocketManager::Instance) SocketManager::Instance->ChatMessageEmit(kHangUpCode, "");
  onCallEnded.Invoke();
}

void QuillopVoice::LeaveChannelOnServerResponse() {
  Leave();
  onCallEnded.Invoke();
}

}  // namespace qp
