#include "platform/webrtc/internal/MediaPeer.h"

#define GST_USE_UNSTABLE_API 1
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>
#include <nice/agent.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <deque>
#include <mutex>
#include <sstream>
#include <utility>

namespace qp::webrtc::internal {

namespace {

constexpr int kAudioPayload = 96;
constexpr int kVideoPayload = 97;
// Pictures waiting for the owner; older ones go when it falls behind.
constexpr std::size_t kFrameBacklog = 4;
// Seconds of remote sound kept for an owner that stops taking it.
constexpr std::size_t kAudioBacklog = 2 * MediaPeer::kAudioRate;

const char* const kAudioRtpCaps = "application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,payload=96";
const char* const kVideoRtpCaps = "application/x-rtp,media=video,encoding-name=VP8,clock-rate=90000,payload=97";

void InitGstreamerOnce() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string GstIceServerUrl(const IceServer& server) {
  const std::string& url = server.url;
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos) return "";
  const std::string scheme = url.substr(0, colon);
  std::string rest = url.substr(colon + 1);
  while (rest.starts_with("/")) rest.erase(0, 1);
  if (scheme == "stun" || scheme == "stuns") return scheme + "://" + rest;
  if (scheme == "turn" || scheme == "turns") {
    std::string auth;
    if (!server.userName.empty()) auth = PercentEncode(server.userName) + ":" + PercentEncode(server.credential) + "@";
    return scheme + "://" + auth + rest;
  }
  return "";
}

struct MediaPeer::Shared {
  LogFunction log;
  GstElement* pipeline = nullptr;
  GstElement* webrtc = nullptr;
  bool offerer = false;

  mutable std::mutex mutex;
  std::deque<PeerHappening> happenings;
  std::vector<float> remoteAudio;
  std::deque<std::shared_ptr<const Frame>> remoteFrames, localFrames;
  PeerStats stats;
  std::optional<std::chrono::steady_clock::time_point> firstAudio, firstFrame;
  bool remoteAudioPad = false, remoteVideoPad = false;
  bool connected = false;

  void Push(PeerHappening h) {
    std::lock_guard lock(mutex);
    happenings.push_back(std::move(h));
  }
};

namespace {

using Shared = MediaPeer::Shared;

void PushFrame(Shared& s, GstSample* sample, bool remote) {
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (caps == nullptr || buffer == nullptr) return;
  const GstStructure* st = gst_caps_get_structure(caps, 0);
  int width = 0;
  int height = 0;
  if (!gst_structure_get_int(st, "width", &width) || !gst_structure_get_int(st, "height", &height)) return;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  auto frame = std::make_shared<Frame>();
  frame->width = width;
  frame->height = height;
  frame->format = FramePixelFormat::ABGR;
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (map.size >= bytes) frame->buffer.assign(map.data, map.data + bytes);
  gst_buffer_unmap(buffer, &map);
  if (frame->buffer.empty()) return;
  std::lock_guard lock(s.mutex);
  auto& queue = remote ? s.remoteFrames : s.localFrames;
  queue.push_back(std::move(frame));
  while (queue.size() > kFrameBacklog) queue.pop_front();
  if (remote && !s.firstFrame) s.firstFrame = std::chrono::steady_clock::now();
}

GstFlowReturn OnRemoteVideoSample(GstAppSink* sink, gpointer data) {
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (sample == nullptr) return GST_FLOW_OK;
  PushFrame(*static_cast<Shared*>(data), sample, true);
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

GstFlowReturn OnLocalVideoSample(GstAppSink* sink, gpointer data) {
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (sample == nullptr) return GST_FLOW_OK;
  PushFrame(*static_cast<Shared*>(data), sample, false);
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

GstFlowReturn OnRemoteAudioSample(GstAppSink* sink, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (sample == nullptr) return GST_FLOW_OK;
  if (GstBuffer* buffer = gst_sample_get_buffer(sample)) {
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      const std::size_t count = map.size / sizeof(float);
      std::lock_guard lock(s.mutex);
      const std::size_t at = s.remoteAudio.size();
      s.remoteAudio.resize(at + count);
      std::memcpy(s.remoteAudio.data() + at, map.data, count * sizeof(float));
      if (s.remoteAudio.size() > kAudioBacklog) {
        s.remoteAudio.erase(s.remoteAudio.begin(),
                            s.remoteAudio.begin() + static_cast<std::ptrdiff_t>(s.remoteAudio.size() - kAudioBacklog));
      }
      if (!s.firstAudio) s.firstAudio = std::chrono::steady_clock::now();
      gst_buffer_unmap(buffer, &map);
    }
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

GstElement* MakeAppSink(Shared& s, const char* caps, GstFlowReturn (*onSample)(GstAppSink*, gpointer), bool dropOld) {
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  GstCaps* filter = gst_caps_from_string(caps);
  g_object_set(sink, "caps", filter, "sync", FALSE, "max-buffers", dropOld ? 2u : 0u, "drop", dropOld ? TRUE : FALSE,
               nullptr);
  gst_caps_unref(filter);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = onSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &s, nullptr);
  return sink;
}

// A decoded remote stream: converted to what the owner takes, into an appsink.
void OnDecodedPad(GstElement*, GstPad* pad, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) caps = gst_pad_query_caps(pad, nullptr);
  const std::string name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
  gst_caps_unref(caps);
  const bool audio = name.starts_with("audio/");
  if (!audio && !name.starts_with("video/")) return;
  GstElement* queue = gst_element_factory_make("queue", nullptr);
  GstElement* convert = gst_element_factory_make(audio ? "audioconvert" : "videoconvert", nullptr);
  GstElement* last = nullptr;
  GstElement* resample = nullptr;
  if (audio) {
    resample = gst_element_factory_make("audioresample", nullptr);
    last = MakeAppSink(s, "audio/x-raw,format=F32LE,layout=interleaved,rate=48000,channels=1", OnRemoteAudioSample, false);
  } else {
    last = MakeAppSink(s, "video/x-raw,format=RGBA", OnRemoteVideoSample, true);
  }
  gst_bin_add_many(GST_BIN(s.pipeline), queue, convert, last, nullptr);
  if (resample != nullptr) gst_bin_add(GST_BIN(s.pipeline), resample);
  const bool linked = resample != nullptr ? gst_element_link_many(queue, convert, resample, last, nullptr)
                                          : gst_element_link_many(queue, convert, last, nullptr);
  for (GstElement* e : {queue, convert, resample, last}) {
    if (e != nullptr) gst_element_sync_state_with_parent(e);
  }
  GstPad* sinkPad = gst_element_get_static_pad(queue, "sink");
  const bool padLinked = linked && gst_pad_link(pad, sinkPad) == GST_PAD_LINK_OK;
  gst_object_unref(sinkPad);
  if (!padLinked) {
    s.Push({PeerHappening::Kind::Error, "", "cannot play the remote " + std::string(audio ? "audio" : "video")});
    return;
  }
  std::lock_guard lock(s.mutex);
  (audio ? s.remoteAudioPad : s.remoteVideoPad) = true;
}

// A remote RTP stream arrived: decode whatever it carries.
void OnIncomingStream(GstElement*, GstPad* pad, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
  GstElement* decode = gst_element_factory_make("decodebin", nullptr);
  g_signal_connect(decode, "pad-added", G_CALLBACK(OnDecodedPad), &s);
  gst_bin_add(GST_BIN(s.pipeline), decode);
  gst_element_sync_state_with_parent(decode);
  GstPad* sinkPad = gst_element_get_static_pad(decode, "sink");
  gst_pad_link(pad, sinkPad);
  gst_object_unref(sinkPad);
}

void OnIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer data) {
  static_cast<Shared*>(data)->Push(
      {PeerHappening::Kind::LocalCandidate, "", candidate != nullptr ? candidate : "", static_cast<int>(mline)});
}

void OnIceState(GstElement* webrtc, GParamSpec*, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  GstWebRTCICEConnectionState state = GST_WEBRTC_ICE_CONNECTION_STATE_NEW;
  g_object_get(webrtc, "ice-connection-state", &state, nullptr);
  switch (state) {
    case GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED:
    case GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED: {
      std::lock_guard lock(s.mutex);
      if (s.connected) return;
      s.connected = true;
      s.happenings.push_back({PeerHappening::Kind::Connected, "", ""});
      return;
    }
    case GST_WEBRTC_ICE_CONNECTION_STATE_DISCONNECTED:
      s.Push({PeerHappening::Kind::Disconnected, "", "the connection to the peer was interrupted"});
      return;
    case GST_WEBRTC_ICE_CONNECTION_STATE_FAILED:
      s.Push({PeerHappening::Kind::Failed, "", "no network path to the peer"});
      return;
    default:
      return;
  }
}

// Our description is queued for sending before it is applied, so it leaves ahead of the candidates
// that applying it brings.
void ApplyLocalDescription(Shared& s, GstPromise* promise, const char* field, const char* type) {
  GstWebRTCSessionDescription* desc = nullptr;
  const GstStructure* reply = gst_promise_get_reply(promise);
  if (reply != nullptr) gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &desc, nullptr);
  gst_promise_unref(promise);
  if (desc == nullptr) {
    s.Push({PeerHappening::Kind::Error, "", std::string("webrtcbin made no ") + type});
    return;
  }
  gchar* text = gst_sdp_message_as_text(desc->sdp);
  s.Push({PeerHappening::Kind::LocalDescription, type, text});
  g_free(text);
  g_signal_emit_by_name(s.webrtc, "set-local-description", desc, nullptr);
  gst_webrtc_session_description_free(desc);
}

void OnOfferCreated(GstPromise* promise, gpointer data) {
  ApplyLocalDescription(*static_cast<Shared*>(data), promise, "offer", "offer");
}

void OnAnswerCreated(GstPromise* promise, gpointer data) {
  ApplyLocalDescription(*static_cast<Shared*>(data), promise, "answer", "answer");
}

void OnRemoteOfferSet(GstPromise* promise, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  gst_promise_unref(promise);
  GstPromise* answer = gst_promise_new_with_change_func(OnAnswerCreated, &s, nullptr);
  g_signal_emit_by_name(s.webrtc, "create-answer", nullptr, answer);
}

bool IsAudioStream(const GstStructure* stream) {
  const gchar* kind = gst_structure_get_string(stream, "kind");
  return kind != nullptr && std::strcmp(kind, "audio") == 0;
}

void OnStats(GstPromise* promise, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  const GstStructure* reply = gst_promise_get_reply(promise);
  if (reply == nullptr) {
    gst_promise_unref(promise);
    return;
  }
  PeerStats stats;
  const int n = gst_structure_n_fields(reply);
  for (int i = 0; i < n; ++i) {
    const GValue* value = gst_structure_get_value(reply, gst_structure_nth_field_name(reply, i));
    if (!GST_VALUE_HOLDS_STRUCTURE(value)) continue;
    const GstStructure* entry = gst_value_get_structure(value);
    GstWebRTCStatsType type{};
    if (!gst_structure_get(entry, "type", GST_TYPE_WEBRTC_STATS_TYPE, &type, nullptr)) continue;
    guint64 bytes = 0;
    guint64 packets = 0;
    if (type == GST_WEBRTC_STATS_OUTBOUND_RTP && gst_structure_get_uint64(entry, "bytes-sent", &bytes)) {
      stats.txBytes += bytes;
      if (IsAudioStream(entry)) stats.txAudioBytes += bytes;
    } else if (type == GST_WEBRTC_STATS_INBOUND_RTP && gst_structure_get_uint64(entry, "bytes-received", &bytes)) {
      stats.rxBytes += bytes;
      gst_structure_get_uint64(entry, "packets-received", &packets);
      if (IsAudioStream(entry)) {
        stats.rxAudioBytes += bytes;
        stats.rxAudioPackets += packets;
      } else {
        stats.rxVideoPackets += packets;
      }
    }
  }
  gst_promise_unref(promise);
  std::lock_guard lock(s.mutex);
  s.stats = stats;
}

GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    std::string text = GST_OBJECT_NAME(GST_MESSAGE_SRC(message));
    text += ": ";
    text += error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    s.Push({PeerHappening::Kind::Error, "", text});
  }
  return GST_BUS_DROP;
}

std::string AudioSourceDescription(const PeerSettings& p) {
  std::ostringstream out;
  if (p.sources.audio == MediaSources::Audio::Tone) {
    out << "audiotestsrc is-live=true wave=sine volume=0.5 freq=" << p.sources.toneFrequency;
  } else {
    out << "autoaudiosrc";
  }
  out << " ! audioconvert ! audioresample ! volume name=sendvolume ! queue ! opusenc ! rtpopuspay pt=" << kAudioPayload
      << " ! " << kAudioRtpCaps << " ! webrtc. ";
  return out.str();
}

std::string VideoSourceDescription(const PeerSettings& p) {
  std::ostringstream out;
  if (p.sources.video == MediaSources::Video::Pattern) {
    out << "videotestsrc is-live=true pattern=smpte";
  } else {
    out << "v4l2src device=" << p.cameraDevice << " ! videoconvert ! videoscale ! videorate";
  }
  out << " ! video/x-raw,width=" << p.width << ",height=" << p.height << ",framerate=" << p.frameRate
      << "/1 ! videoconvert ! tee name=localvideo"
      << " localvideo. ! queue ! videobalance name=sendvideo ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=30 ! rtpvp8pay pt=" << kVideoPayload
      << " ! " << kVideoRtpCaps << " ! webrtc. ";
  if (p.localFrames) {
    out << " localvideo. ! queue leaky=downstream max-size-buffers=2 ! videoconvert ! appsink name=localsink ";
  }
  return out.str();
}

void AddReceiveOnly(GstElement* webrtc, const char* caps) {
  GstCaps* c = gst_caps_from_string(caps);
  GstWebRTCRTPTransceiver* transceiver = nullptr;
  g_signal_emit_by_name(webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, c, &transceiver);
  gst_caps_unref(c);
  if (transceiver != nullptr) gst_object_unref(transceiver);
}

}  // namespace

MediaPeer::MediaPeer(PeerSettings settings, LogFunction log)
    : settings_(std::move(settings)), log_(std::move(log)), shared_(std::make_shared<Shared>()) {
  shared_->log = log_;
}

MediaPeer::~MediaPeer() {
  if (shared_->pipeline == nullptr) return;
  GstBus* bus = gst_element_get_bus(shared_->pipeline);
  gst_element_set_state(shared_->pipeline, GST_STATE_NULL);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_object_unref(shared_->webrtc);
  gst_object_unref(shared_->pipeline);
}

bool MediaPeer::Start(bool offerer, std::string* error) {
  InitGstreamerOnce();
  Shared& s = *shared_;
  s.offerer = offerer;
  std::ostringstream description;
  description << "webrtcbin name=webrtc bundle-policy=max-bundle latency=40 ";
  if (settings_.sendAudio) description << AudioSourceDescription(settings_);
  if (settings_.sendVideo) description << VideoSourceDescription(settings_);
  GError* parseError = nullptr;
  s.pipeline = gst_parse_launch(description.str().c_str(), &parseError);
  if (s.pipeline == nullptr || parseError != nullptr) {
    *error = parseError != nullptr ? parseError->message : "the media pipeline could not be built";
    if (parseError != nullptr) g_error_free(parseError);
    if (s.pipeline != nullptr) gst_object_unref(s.pipeline);
    s.pipeline = nullptr;
    return false;
  }
  s.webrtc = gst_bin_get_by_name(GST_BIN(s.pipeline), "webrtc");

  for (const IceServer& server : settings_.iceServers) {
    const std::string url = GstIceServerUrl(server);
    if (url.starts_with("stun")) {
      g_object_set(s.webrtc, "stun-server", url.c_str(), nullptr);
    } else if (url.starts_with("turn")) {
      gboolean added = FALSE;
      g_signal_emit_by_name(s.webrtc, "add-turn-server", url.c_str(), &added);
    } else {
      log_("MediaPeer -> Start -> ICE server ignored (url = " + server.url + ")");
    }
  }
  if (!settings_.sources.localAddress.empty()) {
    // Before anything is gathered: libnice then offers host candidates on this address alone.
    GObject* ice = nullptr;
    g_object_get(s.webrtc, "ice-agent", &ice, nullptr);
    NiceAgent* agent = nullptr;
    if (ice != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent") != nullptr) {
      g_object_get(ice, "agent", &agent, nullptr);
    }
    // Nor does it ask the router for a port mapping, which would send beyond that address.
    if (agent != nullptr) g_object_set(agent, "upnp", FALSE, nullptr);
    NiceAddress address;
    nice_address_init(&address);
    const bool ok = agent != nullptr && nice_address_set_from_string(&address, settings_.sources.localAddress.c_str()) &&
                    nice_agent_add_local_address(agent, &address);
    if (agent != nullptr) g_object_unref(agent);
    if (ice != nullptr) g_object_unref(ice);
    if (!ok) {
      *error = "the ICE agent cannot be kept to " + settings_.sources.localAddress;
      return false;
    }
  }
  if (!settings_.sendAudio) AddReceiveOnly(s.webrtc, kAudioRtpCaps);
  if (!settings_.sendVideo && settings_.receiveVideo) AddReceiveOnly(s.webrtc, kVideoRtpCaps);

  g_signal_connect(s.webrtc, "on-ice-candidate", G_CALLBACK(OnIceCandidate), &s);
  g_signal_connect(s.webrtc, "pad-added", G_CALLBACK(OnIncomingStream), &s);
  g_signal_connect(s.webrtc, "notify::ice-connection-state", G_CALLBACK(OnIceState), &s);
  if (GstElement* localSink = gst_bin_get_by_name(GST_BIN(s.pipeline), "localsink")) {
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=RGBA");
    g_object_set(localSink, "caps", caps, "sync", FALSE, "max-buffers", 2u, "drop", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnLocalVideoSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(localSink), &callbacks, &s, nullptr);
    gst_object_unref(localSink);
  }
  GstBus* bus = gst_element_get_bus(s.pipeline);
  gst_bus_set_sync_handler(bus, OnBusMessage, &s, nullptr);
  gst_object_unref(bus);

  if (gst_element_set_state(s.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    *error = "the media pipeline does not start (a device may be missing or busy)";
    return false;
  }
  if (offerer) {
    GstPromise* promise = gst_promise_new_with_change_func(OnOfferCreated, &s, nullptr);
    g_signal_emit_by_name(s.webrtc, "create-offer", nullptr, promise);
  }
  return true;
}

void MediaPeer::SetRemoteDescription(const std::string& type, const std::string& sdp) {
  Shared& s = *shared_;
  if (s.webrtc == nullptr) return;
  const bool offer = type == "offer";
  if (offer == s.offerer) {
    log_("MediaPeer -> SetRemoteDescription -> an " + type + " dropped: we are the " +
         (s.offerer ? "offerer" : "answerer"));
    return;
  }
  GstSDPMessage* message = nullptr;
  gst_sdp_message_new(&message);
  if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(sdp.data()), static_cast<guint>(sdp.size()),
                                   message) != GST_SDP_OK) {
    gst_sdp_message_free(message);
    log_("MediaPeer -> SetRemoteDescription -> a description that does not parse dropped");
    return;
  }
  GstWebRTCSessionDescription* desc =
      gst_webrtc_session_description_new(offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, message);
  GstPromise* promise = offer ? gst_promise_new_with_change_func(OnRemoteOfferSet, &s, nullptr) : nullptr;
  g_signal_emit_by_name(s.webrtc, "set-remote-description", desc, promise);
  gst_webrtc_session_description_free(desc);
}

void MediaPeer::AddRemoteCandidate(int mline, const std::string& candidate) {
  if (shared_->webrtc == nullptr) return;
  g_signal_emit_by_name(shared_->webrtc, "add-ice-candidate", static_cast<guint>(mline), candidate.c_str());
}

void MediaPeer::SetSendAudio(bool on) {
  if (shared_->pipeline == nullptr) return;
  if (GstElement* volume = gst_bin_get_by_name(GST_BIN(shared_->pipeline), "sendvolume")) {
    g_object_set(volume, "mute", on ? FALSE : TRUE, nullptr);
    gst_object_unref(volume);
  }
}

void MediaPeer::SetSendVideo(bool on) {
  if (shared_->pipeline == nullptr) return;
  // Switched off, the pictures sent are black: the partner sees nothing of the camera.
  if (GstElement* balance = gst_bin_get_by_name(GST_BIN(shared_->pipeline), "sendvideo")) {
    g_object_set(balance, "brightness", on ? 0.0 : -1.0, "contrast", on ? 1.0 : 0.0, "saturation", on ? 1.0 : 0.0,
                 nullptr);
    gst_object_unref(balance);
  }
}

void MediaPeer::RequestStats() {
  if (shared_->webrtc == nullptr) return;
  GstPromise* promise = gst_promise_new_with_change_func(OnStats, shared_.get(), nullptr);
  g_signal_emit_by_name(shared_->webrtc, "get-stats", nullptr, promise);
}

std::vector<PeerHappening> MediaPeer::TakeHappenings() {
  std::lock_guard lock(shared_->mutex);
  std::vector<PeerHappening> out(std::make_move_iterator(shared_->happenings.begin()),
                                 std::make_move_iterator(shared_->happenings.end()));
  shared_->happenings.clear();
  return out;
}

std::vector<float> MediaPeer::TakeRemoteAudio() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->remoteAudio, {});
}

std::vector<std::shared_ptr<const Frame>> MediaPeer::TakeFrames(bool remote) {
  std::lock_guard lock(shared_->mutex);
  auto& queue = remote ? shared_->remoteFrames : shared_->localFrames;
  std::vector<std::shared_ptr<const Frame>> out(queue.begin(), queue.end());
  queue.clear();
  return out;
}

PeerStats MediaPeer::stats() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->stats;
}

std::optional<std::chrono::steady_clock::time_point> MediaPeer::firstRemoteAudio() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->firstAudio;
}

std::optional<std::chrono::steady_clock::time_point> MediaPeer::firstRemoteFrame() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->firstFrame;
}

bool MediaPeer::hasRemoteAudio() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->remoteAudioPad;
}

bool MediaPeer::hasRemoteVideo() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->remoteVideoPad;
}

}  // namespace qp::webrtc::internal
