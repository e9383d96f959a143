#pragma once

// The seam between the Socket.IO layer and one Engine.IO connection. The real connection
// (MakeEngineSession) speaks HTTP long-polling and WebSocket; tests put a scripted one in its place.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/socketio/CookieJar.h"
#include "platform/socketio/EngineIoCodec.h"
#include "platform/socketio/ServerUrl.h"

namespace boost::asio {
class io_context;
namespace ssl {
class context;
}
}  // namespace boost::asio

namespace qp::socketio::internal {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// What an Engine.IO connection tells its owner. Calls come from inside io_context handlers; none comes
// after the owner called Close() or Abort().
class EngineListener {
 public:
  virtual void OnEngineOpen(const EngineHandshake& handshake) = 0;
  virtual void OnEngineMessage(std::string_view text) = 0;
  virtual void OnEngineBinary(std::string_view bytes) = 0;
  // The connection moved from long-polling to its WebSocket.
  virtual void OnEngineUpgrade() = 0;
  // The connection is gone ("transport close", "transport error", "ping timeout", "parse error").
  // The last call the listener gets.
  virtual void OnEngineClose(std::string_view reason) = 0;
  virtual void OnEngineLog(std::string_view line) = 0;

 protected:
  ~EngineListener() = default;
};

class EngineConnection {
 public:
  virtual ~EngineConnection() = default;
  virtual void Open() = 0;
  // Queues the data of one message packet; it leaves as soon as the transport is free, in order.
  virtual void Send(std::string message) = 0;
  // Sends what is queued, then the close packet, then ends the connection. Silent from now on.
  virtual void Close() = 0;
  // Ends the connection at once. Silent from now on.
  virtual void Abort() = 0;
  // "polling" or "websocket".
  virtual std::string TransportName() const = 0;
  // The server's limit on one body or frame from us; 0 before the handshake or when it sets none.
  virtual std::size_t MaxPayload() const = 0;
};

struct EngineSettings {
  ServerUrl url;
  std::string path;
  QueryParameters query;
  HeaderList headers;
  std::vector<std::string> transports;
  std::chrono::milliseconds connectTimeout{20000};
  std::size_t maxIncomingBytes = 0;
  std::shared_ptr<CookieJar> cookies;             // shared by every connection of one client
  std::shared_ptr<boost::asio::ssl::context> tls;  // set for https/wss
};

using EngineFactory = std::function<std::shared_ptr<EngineConnection>(
    boost::asio::io_context&, const EngineSettings&, EngineListener&)>;

// The real connection over HTTP long-polling and WebSocket.
std::shared_ptr<EngineConnection> MakeEngineSession(boost::asio::io_context& io, const EngineSettings& settings,
                                                    EngineListener& listener);

// A TLS client context trusting the system's store and `caFile` when given, verifying peers. Empty with
// `error` set when the file cannot be loaded.
std::shared_ptr<boost::asio::ssl::context> MakeTlsContext(const std::string& caFile, std::string& error);

}  // namespace qp::socketio::internal
