#include "platform/webrtc/SignalingClient.h"

#include <array>
#include <chrono>
#include <utility>

#include "platform/socketio/WebSocket.h"

namespace qp::webrtc {

namespace socketio = qp::socketio;

namespace {

constexpr std::size_t kMessageLimit = 64 * 1024;
constexpr std::chrono::milliseconds kOpenTimeout{10000};

enum class Member { Text, Flag, Index };

struct Shape {
  std::string_view type;
  std::vector<std::pair<std::string_view, Member>> members;
};

// What the server sends, with the members each type must carry.
const std::array<Shape, 14>& Shapes() {
  static const std::array<Shape, 14> shapes{{
      {"welcome", {{"id", Member::Text}}},
      {"refused", {{"reason", Member::Text}}},
      {"listening", {{"address", Member::Text}}},
      {"listen_failed", {{"reason", Member::Text}}},
      {"call_failed", {{"reason", Member::Text}}},
      {"connected", {{"peer", Member::Text}, {"offer", Member::Flag}}},
      {"joined", {{"channel", Member::Text}, {"uid", Member::Text}}},
      {"join_failed", {{"reason", Member::Text}}},
      {"peer_joined", {{"uid", Member::Text}, {"offer", Member::Flag}}},
      {"peer_left", {{"uid", Member::Text}}},
      {"ended", {{"reason", Member::Text}}},
      {"sdp", {{"sdp_type", Member::Text}, {"sdp", Member::Text}}},
      {"ice", {{"mline", Member::Index}, {"candidate", Member::Text}}},
      {"text", {{"text", Member::Text}}},
  }};
  return shapes;
}

}  // namespace

std::optional<SignalingUrl> ParseSignalingUrl(std::string_view url) {
  SignalingUrl out;
  std::string_view rest;
  if (url.starts_with("ws://")) {
    rest = url.substr(5);
  } else if (url.starts_with("wss://")) {
    out.secure = true;
    rest = url.substr(6);
  } else {
    return std::nullopt;
  }
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  out.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  if (out.path.find_first_of("?# ") != std::string::npos) return std::nullopt;
  std::string_view host = authority;
  std::string_view port;
  if (authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      port = authority.substr(close + 2);
    }
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  if (port.empty()) port = out.secure ? "443" : "80";
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  out.host = std::string(host);
  out.port = std::string(port);
  return out;
}

std::optional<SignalMessage> ReadSignalMessage(std::string_view text, std::string* fault) {
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    *fault = "not JSON";
    return std::nullopt;
  }
  if (!value.is_object() || !value.contains("type") || !value["type"].is_string()) {
    *fault = "not an object with a type";
    return std::nullopt;
  }
  const std::string type = value["type"].get<std::string>();
  for (const Shape& shape : Shapes()) {
    if (shape.type != type) continue;
    for (const auto& [name, kind] : shape.members) {
      const auto it = value.find(std::string(name));
      const bool ok = it != value.end() && (kind == Member::Text    ? it->is_string()
                                            : kind == Member::Flag ? it->is_boolean()
                                                                   : it->is_number_unsigned() && *it < 16);
      if (!ok) {
        *fault = type + " without a good \"" + std::string(name) + "\"";
        return std::nullopt;
      }
    }
    return SignalMessage{type, std::move(value)};
  }
  *fault = "unknown type \"" + type.substr(0, 40) + "\"";
  return std::nullopt;
}

struct SignalingClient::Io {
  socketio::WebSocket socket;  // its open time-out on the steady clock
  bool open = false;
};

SignalingClient::SignalingClient(std::string url, SignalingCredentials credentials, LogFunction log)
    : url_(std::move(url)), credentials_(std::move(credentials)), log_(std::move(log)), io_(std::make_unique<Io>()) {}

SignalingClient::~SignalingClient() = default;

void SignalingClient::Fail(std::string reason) {
  if (state_ == State::Closed) return;
  state_ = State::Closed;
  failure_ = std::move(reason);
  log_("SignalingClient -> " + failure_);
}

void SignalingClient::Open() {
  const std::optional<SignalingUrl> url = ParseSignalingUrl(url_);
  if (!url) return Fail("the signaling url is not a ws:// or wss:// address");
  const std::string error = io_->socket.Open(
      socketio::ServerUrl{url->secure, url->host, url->port}, url->path, kOpenTimeout,
      [this](const std::string& openError) {
        if (!openError.empty()) return Fail("cannot reach the signaling server: " + openError);
        io_->open = true;
        nlohmann::json hello = {{"type", "hello"},
                                {"user_id", credentials_.userId},
                                {"session_id", credentials_.sessionId},
                                {"token", credentials_.token}};
        io_->socket.Send(hello.dump());
      },
      [this](std::string data, bool binary) {
        if (binary) return log_("SignalingClient -> binary message dropped");
        std::string fault;
        std::optional<SignalMessage> message = ReadSignalMessage(data, &fault);
        if (!message) return log_("SignalingClient -> malformed message dropped (" + fault + ")");
        if (message->type == "welcome" && state_ == State::Connecting) {
          state_ = State::Ready;
          for (std::string& text : waiting_) io_->socket.Send(std::move(text));
          waiting_.clear();
          return;
        }
        if (message->type == "refused") return Fail("refused: " + message->body["reason"].get<std::string>());
        received_.push_back(std::move(*message));
      },
      [this](const std::string& why) {
        io_->open = false;
        Fail(why.empty() ? "the signaling connection ended" : "the signaling connection ended: " + why);
      },
      kMessageLimit);
  if (!error.empty()) Fail("no TLS: " + error);
}

void SignalingClient::Send(nlohmann::json message) {
  if (state_ == State::Closed) return;
  std::string text = message.dump();
  if (state_ == State::Ready) {
    io_->socket.Send(std::move(text));
  } else {
    waiting_.push_back(std::move(text));
  }
}

std::vector<SignalMessage> SignalingClient::Poll() {
  io_->socket.Poll();
  return std::exchange(received_, {});
}

void SignalingClient::Close() {
  if (io_->open) io_->socket.Close();
  if (state_ != State::Closed) state_ = State::Closed;
}

}  // namespace qp::webrtc
