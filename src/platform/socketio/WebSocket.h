#pragma once

// A plain WebSocket client on the channel under the game-server client, for the services that speak
// their own messages over one (the call signalling). Nothing blocks and nothing runs on another
// thread: Poll() runs the I/O that is ready and the open time-out, and every callback runs inside it.
// TLS (wss) verifies the server's certificate against the system's store, host name included.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/socketio/Client.h"
#include "platform/socketio/ServerUrl.h"

namespace qp::socketio {

class WebSocket {
 public:
  // `error` is empty once open, else why it could not open.
  using Opened = std::function<void(const std::string& error)>;
  using Received = std::function<void(std::string data, bool binary)>;
  // The connection is over (the peer closed it, or it broke), once, after Opened; `why` says how.
  using Ended = std::function<void(const std::string& why)>;

  // An empty clock is the steady clock; the open time-out and the closing handshake's bound run on it.
  explicit WebSocket(ClientClock clock = {});
  // Aborts what is under way; no callback after this.
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Connects to `url` and upgrades at `target` (a path) within `timeout`, then reads message after
  // message. Returns why it cannot start (a TLS set-up that failed), and then calls nothing; else "".
  std::string Open(const ServerUrl& url, const std::string& target, std::chrono::milliseconds timeout, Opened opened,
                   Received received, Ended ended, std::size_t messageLimit);
  // Sent in order, one after the other, once open.
  void Send(std::string text);
  // Sends what is queued, then a close frame; Ended follows when the peer has closed.
  void Close();
  void Poll();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace qp::socketio
