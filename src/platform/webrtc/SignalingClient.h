#pragma once
// The client side of the call signalling (the reference server's "/callapp"): one WebSocket that says
// who we are first ("hello" with the session), then carries the JSON messages that bring two peers
// together and relay their session descriptions and ICE candidates.
//
// Nothing blocks: the socket's I/O runs on an io_context that Poll() advances without waiting, once
// per frame, on the thread that owns the client. Messages sent before the server welcomed us wait and
// leave in order once it has. A message from the server that is not JSON, not an object, or of a type
// without the members it needs is dropped with one log line; the connection stays.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/webrtc/CallTypes.h"

namespace qp::webrtc {

struct SignalingUrl {
  bool secure = false;
  std::string host;
  std::string port;
  std::string path;  // "/callapp"
};

// "ws://host:port/path" or "wss://…"; null for anything else (other schemes, no host, user info).
std::optional<SignalingUrl> ParseSignalingUrl(std::string_view url);

// A received message whose members match its type, or why it is none.
struct SignalMessage {
  std::string type;
  nlohmann::json body;
};
std::optional<SignalMessage> ReadSignalMessage(std::string_view text, std::string* fault);

class SignalingClient {
 public:
  enum class State { Connecting, Ready, Closed };

  SignalingClient(std::string url, SignalingCredentials credentials, LogFunction log);
  ~SignalingClient();
  SignalingClient(const SignalingClient&) = delete;
  SignalingClient& operator=(const SignalingClient&) = delete;

  void Open();
  // Queues a message (an object with "type"); it leaves once the server has welcomed us.
  void Send(nlohmann::json message);
  // Advances the socket and returns what arrived since the last call, in order.
  std::vector<SignalMessage> Poll();
  void Close();

  State state() const { return state_; }
  // Why the connection closed or never opened ("" while it is fine).
  const std::string& failure() const { return failure_; }

 private:
  struct Io;
  void Fail(std::string reason);

  std::string url_;
  SignalingCredentials credentials_;
  LogFunction log_;
  std::unique_ptr<Io> io_;
  State state_ = State::Connecting;
  std::string failure_;
  std::vector<std::string> waiting_;
  std::vector<SignalMessage> received_;
};

}  // namespace qp::webrtc
