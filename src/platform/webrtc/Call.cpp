#include "platform/webrtc/Call.h"

#include <algorithm>
#include <utility>

#include "platform/webrtc/internal/PeerLink.h"

namespace qp::webrtc {

using internal::PeerHappening;

namespace {
CallEvent Event(CallEventType type, ConnectionId connection = {}, std::string text = {}) {
  CallEvent event{type, connection, std::move(text), false, nullptr};
  return event;
}
}  // namespace

Call::Call(NetworkConfig network, CallOptions options) : network_(std::move(network)), options_(std::move(options)) {
  if (!options_.log) options_.log = [](const std::string&) {};
}

Call::~Call() {
  link_.reset();
  if (signaling_) signaling_->Close();
}

int Call::Subscribe(CallEventHandler handler) {
  handlers_[nextSubscription_] = std::move(handler);
  return nextSubscription_++;
}

void Call::Unsubscribe(int subscription) { handlers_.erase(subscription); }

void Call::Emit(CallEvent event) {
  // A handler may unsubscribe (or subscribe) while we go through them.
  const auto handlers = handlers_;
  for (const auto& [id, handler] : handlers) {
    if (handlers_.contains(id)) handler(event);
  }
}

void Call::Fail(CallEventType type, const std::string& text) {
  options_.log("Call -> " + text);
  End();
  Emit(Event(type, {}, text));
}

void Call::Configure(const MediaConfig& config) { media_ = config; }

bool Call::Ready(const char* operation) {
  if (!media_) {
    Fail(CallEventType::ConfigurationFailed, std::string(operation) + " before the media was configured");
    return false;
  }
  if (!signaling_) {
    signaling_ = std::make_unique<SignalingClient>(network_.signalingUrl, network_.credentials, options_.log);
    signaling_->Open();
  }
  return true;
}

void Call::Listen(const std::string& address) {
  if (!Ready("listen")) return;
  signaling_->Send({{"type", "listen"}, {"address", address}});
}

void Call::CallAddress(const std::string& address) {
  if (!Ready("call")) return;
  signaling_->Send({{"type", "call"}, {"address", address}});
}

void Call::Send(const std::string& text) {
  if (!signaling_ || !remote_.valid()) return;
  signaling_->Send({{"type", "text"}, {"text", text}});
}

void Call::SetVolume(double volume, ConnectionId connection) {
  if (link_ && connection == remote_) link_->SetVolume(static_cast<float>(volume));
}

bool Call::HasAudioTrack(ConnectionId connection) const {
  return link_ && connection == remote_ && link_->peer().hasRemoteAudio();
}

bool Call::HasVideoTrack(ConnectionId connection) const {
  return link_ && connection == remote_ && link_->peer().hasRemoteVideo();
}

void Call::SetAudioMuted(bool muted) {
  audioMuted_ = muted;
  if (link_) link_->peer().SetSendAudio(!muted);
}

void Call::SetVideoMuted(bool muted) {
  videoMuted_ = muted;
  if (link_) link_->peer().SetSendVideo(!muted);
}

void Call::Connect(bool offerer) {
  internal::PeerSettings settings;
  settings.sendAudio = media_->audio;
  settings.sendVideo = media_->video && (options_.sources.video == MediaSources::Video::Pattern || !options_.cameraDevice.empty());
  settings.receiveVideo = true;
  settings.sources = options_.sources;
  settings.cameraDevice = options_.cameraDevice;
  settings.width = media_->idealWidth;
  settings.height = media_->idealHeight;
  // Cameras and encoders top out long before what a configuration may ask for.
  settings.frameRate = std::clamp(media_->idealFrameRate, 1, 30);
  settings.iceServers = network_.iceServers;
  settings.localFrames = localFrames_;
  AudioChannelState channel;
  channel.id = options_.speakerId;
  channel.channel = options_.speakerChannel;
  link_ = std::make_unique<internal::PeerLink>(*signaling_, std::move(settings), options_.speaker, channel, options_.log);
  std::string error;
  if (!link_->Start(offerer, &error)) return Fail(CallEventType::ConfigurationFailed, error);
  if (audioMuted_) link_->peer().SetSendAudio(false);
  if (videoMuted_) link_->peer().SetSendVideo(false);
  remote_ = ConnectionId{nextConnection_++};
  connectDeadline_ = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(options_.connectTimeoutSeconds));
}

void Call::End() {
  if (link_ && signaling_) signaling_->Send({{"type", "leave"}});
  link_.reset();
  remote_ = {};
  accepted_ = false;
  connectDeadline_.reset();
}

void Call::OnSignal(const SignalMessage& m) {
  const std::string& type = m.type;
  if (type == "listening") return Emit(Event(CallEventType::WaitForIncomingCall, {}, m.body["address"].get<std::string>()));
  if (type == "listen_failed") return Emit(Event(CallEventType::ListeningFailed, {}, m.body["reason"].get<std::string>()));
  if (type == "call_failed") return Fail(CallEventType::ConnectionFailed, m.body["reason"].get<std::string>());
  if (type == "connected") {
    if (link_) return options_.log("Call -> a second partner dropped");
    return Connect(m.body["offer"].get<bool>());
  }
  if (type == "peer_left" || type == "ended") {
    if (!link_) return;
    const ConnectionId gone = remote_;
    End();
    return Emit(Event(CallEventType::CallEnded, gone, {}));
  }
  if (type == "text") {
    if (remote_.valid()) Emit(Event(CallEventType::Message, remote_, m.body["text"].get<std::string>()));
    return;
  }
  if (link_ && link_->Apply(m)) return;
  options_.log("Call -> a \"" + type + "\" message out of place dropped");
}

void Call::Update() {
  if (!signaling_) return;
  for (const SignalMessage& m : signaling_->Poll()) OnSignal(m);
  if (signaling_ && signaling_->state() == SignalingClient::State::Closed) {
    const std::string why = signaling_->failure().empty() ? "the signaling connection closed" : signaling_->failure();
    signaling_.reset();
    if (accepted_) {
      const ConnectionId gone = remote_;
      End();
      return Emit(Event(CallEventType::CallEnded, gone, {}));
    }
    return Fail(CallEventType::ConnectionFailed, why);
  }
  if (!link_) return;
  for (const PeerHappening& h : link_->Pump()) {
    switch (h.kind) {
      case PeerHappening::Kind::Connected:
        accepted_ = true;
        connectDeadline_.reset();
        Emit(Event(CallEventType::CallAccepted, remote_, {}));
        break;
      case PeerHappening::Kind::Disconnected:
        options_.log("Call -> " + h.text);
        break;
      case PeerHappening::Kind::Failed:
      case PeerHappening::Kind::Error:
        if (accepted_) {
          options_.log("Call -> " + h.text);
          const ConnectionId gone = remote_;
          End();
          return Emit(Event(CallEventType::CallEnded, gone, {}));
        }
        return Fail(h.kind == PeerHappening::Kind::Error ? CallEventType::ConfigurationFailed
                                                         : CallEventType::ConnectionFailed,
                    h.text);
      default:
        break;
    }
    if (!link_) return;
  }
  if (connectDeadline_ && std::chrono::steady_clock::now() > *connectDeadline_) {
    return Fail(CallEventType::ConnectionFailed, "no connection to the partner in time");
  }
  for (bool remote : {true, false}) {
    for (auto& frame : link_->peer().TakeFrames(remote)) {
      if (!remote && !localFrames_) continue;
      CallEvent event = Event(CallEventType::FrameUpdate, remote ? remote_ : ConnectionId{});
      event.isRemote = remote;
      event.frame = std::move(frame);
      Emit(std::move(event));
      if (!link_) return;
    }
  }
}

}  // namespace qp::webrtc
