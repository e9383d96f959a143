#include "platform/voice/VoiceEngine.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <gst/gst.h>

#include "platform/webrtc/SignalingClient.h"
#include "platform/webrtc/internal/PeerLink.h"

namespace qp::voice {

using webrtc::SignalMessage;
using webrtc::internal::PeerHappening;

namespace {

bool IsAppId(const std::string& id) {
  return id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

int ElapsedMs(std::chrono::steady_clock::time_point since) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

unsigned ParseUid(const std::string& text) {
  try {
    return static_cast<unsigned>(std::stoul(text));
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::unique_ptr<VoiceEngine> VoiceEngine::GetEngine(const std::string& appId, VoiceEngineOptions options) {
  return std::unique_ptr<VoiceEngine>(new VoiceEngine(appId, std::move(options)));
}

VoiceEngine::VoiceEngine(std::string appId, VoiceEngineOptions options)
    : appId_(std::move(appId)), options_(std::move(options)) {
  if (!options_.log) options_.log = [](const std::string&) {};
}

VoiceEngine::~VoiceEngine() {
  link_.reset();
  if (signaling_) signaling_->Close();
}

std::string VoiceEngine::GetSdkVersion() {
  guint major = 0, minor = 0, micro = 0, nano = 0;
  gst_version(&major, &minor, &micro, &nano);
  return "quillop-voice 1.0 (GStreamer " + std::to_string(major) + "." + std::to_string(minor) + "." +
         std::to_string(micro) + ")";
}

std::string VoiceEngine::GetErrorDescription(int code) {
  switch (code) {
    case ERR_OK: return "no error";
    case ERR_INVALID_APP_ID: return "the application id is not 32 hexadecimal characters";
    case ERR_INVALID_CHANNEL_NAME: return "the channel name is empty or too long";
    case ERR_JOIN_CHANNEL_REJECTED: return "the server refused to let us into the channel";
    case ERR_NOT_READY: return "not in a channel";
    case ERR_MEDIA: return "the media stack failed";
    case WARN_PEER_CONNECTION_LOST: return "the connection to the other member was interrupted";
    default: return "unknown code " + std::to_string(code);
  }
}

void VoiceEngine::Log(const std::string& line) const {
  if (filter_ != LogFilter::OFF) options_.log(line);
}

void VoiceEngine::Error(int code, const std::string& message) {
  Log("VoiceEngine -> error " + std::to_string(code) + ": " + message);
  if (OnError) OnError(code, message);
}

int VoiceEngine::SetLogFilter(LogFilter filter) {
  filter_ = filter;
  return 0;
}

int VoiceEngine::SetChannelProfile(ChannelProfile profile) {
  profile_ = profile;
  return 0;
}

int VoiceEngine::JoinChannel(const std::string& channelName, const std::string&, unsigned) {
  if (!IsAppId(appId_)) {
    Error(ERR_INVALID_APP_ID, GetErrorDescription(ERR_INVALID_APP_ID));
    return ERR_INVALID_APP_ID;
  }
  if (channelName.empty() || channelName.size() > 64) {
    Error(ERR_INVALID_CHANNEL_NAME, GetErrorDescription(ERR_INVALID_CHANNEL_NAME));
    return ERR_INVALID_CHANNEL_NAME;
  }
  if (inChannel()) LeaveChannel();
  if (!signaling_) {
    signaling_ = std::make_unique<webrtc::SignalingClient>(options_.signalingUrl, options_.credentials, options_.log);
    signaling_->Open();
  }
  channel_ = channelName;
  joinedAt_ = lastStats_ = std::chrono::steady_clock::now();
  lastReported_ = previous_ = {};
  txAudioBytes_ = rxAudioBytes_ = previousTxAudio_ = previousRxAudio_ = 0;
  signaling_->Send({{"type", "join"}, {"channel", channelName}});
  return 0;
}

int VoiceEngine::LeaveChannel() {
  if (!inChannel()) return 0;
  const RtcStats stats = Stats(false);
  DropPeer();
  if (signaling_) signaling_->Send({{"type", "leave"}});
  channel_.clear();
  if (OnLeaveChannel) OnLeaveChannel(stats);
  return 0;
}

void VoiceEngine::MuteLocalAudioStream(bool muted) {
  muted_ = muted;
  if (link_) link_->peer().SetSendAudio(!muted);
}

void VoiceEngine::SetPlaybackVolume(float volume) {
  volume_ = volume;
  if (link_) link_->SetVolume(volume);
}

void VoiceEngine::DropPeer() {
  if (!link_) return;
  // Keep what this peer carried in the channel's totals.
  const webrtc::internal::PeerStats s = link_->peer().stats();
  lastReported_.txBytes += s.txBytes;
  lastReported_.rxBytes += s.rxBytes;
  txAudioBytes_ += s.txAudioBytes;
  rxAudioBytes_ += s.rxAudioBytes;
  link_.reset();
  remoteUid_ = 0;
}

RtcStats VoiceEngine::Stats(bool advance) {
  // Totals of peers already gone, plus the current one's; rates over the time since the last report.
  RtcStats out;
  out.duration = static_cast<unsigned>(ElapsedMs(joinedAt_) / 1000);
  out.txBytes = lastReported_.txBytes;
  out.rxBytes = lastReported_.rxBytes;
  std::uint64_t txAudio = txAudioBytes_;
  std::uint64_t rxAudio = rxAudioBytes_;
  if (link_) {
    const webrtc::internal::PeerStats s = link_->peer().stats();
    out.txBytes += s.txBytes;
    out.rxBytes += s.rxBytes;
    txAudio += s.txAudioBytes;
    rxAudio += s.rxAudioBytes;
  }
  out.users = link_ ? 2 : 1;
  const double seconds = std::max(0.001, ElapsedMs(lastStats_) / 1000.0);
  const auto kbps = [&](std::uint64_t now, std::uint64_t before) {
    return static_cast<unsigned>(static_cast<double>(now >= before ? now - before : 0) * 8 / 1000 / seconds);
  };
  out.txKBitRate = kbps(out.txBytes, previous_.txBytes);
  out.rxKBitRate = kbps(out.rxBytes, previous_.rxBytes);
  out.txAudioKBitRate = kbps(txAudio, previousTxAudio_);
  out.rxAudioKBitRate = kbps(rxAudio, previousRxAudio_);
  if (advance) {
    previous_ = out;
    previousTxAudio_ = txAudio;
    previousRxAudio_ = rxAudio;
    lastStats_ = std::chrono::steady_clock::now();
  }
  return out;
}

void VoiceEngine::OnSignal(const SignalMessage& m) {
  if (m.type == "joined") {
    uid_ = ParseUid(m.body["uid"].get<std::string>());
    if (OnJoinChannelSuccess) OnJoinChannelSuccess(m.body["channel"].get<std::string>(), uid_, ElapsedMs(joinedAt_));
    return;
  }
  if (m.type == "join_failed") {
    channel_.clear();
    return Error(ERR_JOIN_CHANNEL_REJECTED, m.body["reason"].get<std::string>());
  }
  if (m.type == "peer_joined") {
    if (!inChannel()) return;
    DropPeer();
    webrtc::internal::PeerSettings settings;
    settings.sendAudio = true;
    settings.sendVideo = false;
    settings.receiveVideo = false;
    settings.sources = options_.sources;
    settings.iceServers = options_.iceServers;
    settings.localFrames = false;
    AudioChannelState channel;
    channel.id = -101;
    channel.channel = "VoiceCallAudio";
    channel.volume = volume_;
    link_ = std::make_unique<webrtc::internal::PeerLink>(*signaling_, std::move(settings), options_.speaker, channel,
                                                         options_.log);
    std::string error;
    if (!link_->Start(m.body["offer"].get<bool>(), &error)) {
      link_.reset();
      return Error(ERR_MEDIA, error);
    }
    if (muted_) link_->peer().SetSendAudio(false);
    remoteUid_ = ParseUid(m.body["uid"].get<std::string>());
    if (OnUserJoined) OnUserJoined(remoteUid_, ElapsedMs(joinedAt_));
    return;
  }
  if (m.type == "peer_left") {
    if (!link_) return;
    const unsigned uid = remoteUid_;
    DropPeer();
    if (OnUserOffline) OnUserOffline(uid, UserOfflineReason::QUIT);
    return;
  }
  if (m.type == "ended") {
    Log("VoiceEngine -> the channel ended: " + m.body["reason"].get<std::string>());
    DropPeer();
    if (OnConnectionLost) OnConnectionLost();
    return;
  }
  if (link_ && link_->Apply(m)) return;
  Log("VoiceEngine -> a \"" + m.type + "\" message out of place dropped");
}

void VoiceEngine::Poll() {
  if (!signaling_) return;
  for (const SignalMessage& m : signaling_->Poll()) OnSignal(m);
  if (signaling_->state() == webrtc::SignalingClient::State::Closed) {
    Log("VoiceEngine -> " + (signaling_->failure().empty() ? std::string("signaling closed") : signaling_->failure()));
    signaling_.reset();
    const bool wasInChannel = inChannel();
    if (link_) {
      const unsigned uid = remoteUid_;
      DropPeer();
      if (OnUserOffline) OnUserOffline(uid, UserOfflineReason::DROPPED);
    }
    if (wasInChannel && OnConnectionLost) OnConnectionLost();
    return;
  }
  if (!inChannel()) return;
  if (link_) {
    for (const PeerHappening& h : link_->Pump()) {
      if (h.kind == PeerHappening::Kind::Disconnected) {
        if (OnWarning) OnWarning(WARN_PEER_CONNECTION_LOST, h.text);
        if (OnConnectionInterrupted) OnConnectionInterrupted();
      } else if (h.kind == PeerHappening::Kind::Failed || h.kind == PeerHappening::Kind::Error) {
        const unsigned uid = remoteUid_;
        Error(ERR_MEDIA, h.text);
        DropPeer();
        if (OnUserOffline) OnUserOffline(uid, UserOfflineReason::DROPPED);
        break;
      }
    }
  }
  if (ElapsedMs(lastStats_) >= static_cast<int>(options_.statsIntervalSeconds * 1000)) {
    if (link_) link_->peer().RequestStats();
    const RtcStats stats = Stats(true);
    if (OnRtcStats) OnRtcStats(stats);
    if (OnVolumeIndication) {
      if (link_) {
        const auto volume = static_cast<unsigned>(std::clamp(link_->remoteLevel() * 255.0f * 2.0f, 0.0f, 255.0f));
        OnVolumeIndication({{remoteUid_, volume}}, 1, static_cast<int>(volume));
      } else {
        OnVolumeIndication({}, 0, 0);
      }
    }
  }
}

}  // namespace qp::voice
