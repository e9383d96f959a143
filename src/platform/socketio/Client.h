#pragma once

// The game's Socket.IO client: one connection to the game server (Engine.IO v4, Socket.IO v5, the main
// namespace), opened with a long-polling handshake and upgraded to a WebSocket when the server offers
// it, kept alive by answering the server's heartbeat, and reopened by itself after a drop.
//
// Nothing here blocks and nothing runs on another thread. All I/O is asynchronous on an io_context
// that Poll() advances without waiting (call it once per frame); the handlers run only inside Poll(),
// one at a time, in the order their events arrived. The client is not thread-safe: use it from the
// thread that polls it.
//
// Behaviour the game can rely on:
// - Handlers: one per event name (a second On() for a name replaces the first). A handler receives the
//   event's first argument as text: a JSON string as the string itself, anything else as the JSON text
//   the server sent, members in the server's order; an event without arguments gives an empty text.
//   Binary attachments are consumed but not handed on (their placeholders stay in the text).
//   An event without a handler is dropped with a log line. A handler that throws is logged and
//   does not stop the handlers after it. An event asking for an acknowledgement is delivered like any
//   other; no acknowledgement goes back.
// - System events: OnConnect after every successful connection; OnReconnect(attempt) just before it
//   when the connection came after one or more automatic attempts (attempt = how many were made; the
//   connection is up by then, so an Emit from that handler goes out);
//   OnDisconnect(reason) once per OnConnect. The reasons are "io client disconnect" (Disconnect()),
//   "io server disconnect" (the server ended the session), "ping timeout", "transport close" and
//   "transport error".
// - Reconnection: after a drop, a failed attempt or a connect time-out, a new attempt starts
//   reconnectionDelayMs later, up to reconnectionAttempts in a row. A session the server ended, or a
//   connection it refused (CONNECT_ERROR), is not reopened automatically: call Connect() again.
// - Emit while not connected (before the first connection, between a drop and the reconnection, after
//   Disconnect()) drops the event, logs one line naming it and returns false; nothing is queued or
//   sent later. So are an argument that is not valid JSON, a reserved name ("connect", "disconnect",
//   ...) and a packet larger than the server's maxPayload. Emit returns true once the packet is handed
//   to the transport, which sends it in order with everything emitted before.
// - Malformed packets from the server are dropped one by one with a log line; the connection stays.
// - Log lines name the operation and never contain an event's payload, a query value or a header.
// - Time: every deadline (the heartbeat, the connect time-out, the reconnection delay, the upgrade
//   probe, request time-outs) is on the clock given at construction, read in Poll(); a test moves a
//   clock of its own and polls, and never waits for real time to pass.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/socketio/EngineConnection.h"

namespace qp::socketio {

namespace internal {
class ClientCore;
}

struct ClientOptions {
  // "http://host:port" or "https://host:port" (ws/wss accepted alike); only the main namespace, so no
  // path beyond "/".
  std::string url;
  // The Socket.IO server's request path.
  std::string path = "/socket.io/";
  // From the start of an attempt to the server accepting the namespace.
  int connectTimeoutMs = 20000;
  bool reconnection = true;
  int reconnectionAttempts = 2147483647;
  int reconnectionDelayMs = 1000;
  // The first one opens the connection; "websocket" later in the list is upgraded to when the server
  // offers it. {"websocket"} alone opens straight over a WebSocket.
  std::vector<std::string> transports{"polling", "websocket"};
  // Added, percent-encoded, to every request of the connection.
  std::vector<std::pair<std::string, std::string>> query;
  // Sent with every polling request and the WebSocket upgrade.
  std::vector<std::pair<std::string, std::string>> extraHeaders;
  // A PEM file of certificates trusted besides the system's store, for https/wss. Certificates are
  // always verified, host name included.
  std::string caFile;
  // The largest polling body or WebSocket message accepted from the server; a bigger one drops the
  // connection (and the client reconnects).
  std::size_t maxIncomingBytes = 8 * 1024 * 1024;
};

// The time the client's deadlines run on.
using ClientClock = std::function<std::chrono::steady_clock::time_point()>;

// Makes the Engine.IO connection of each attempt, in place of the network: a test's scripted
// connection, which plays the server through `listener` (see EngineConnection.h).
using EngineFactory =
    std::function<std::shared_ptr<EngineConnection>(const ClientOptions& options, EngineListener& listener)>;

class Client {
 public:
  // Empty `transport` and `clock`: the network and the steady clock, as the game has them.
  explicit Client(ClientOptions options, EngineFactory transport = {}, ClientClock clock = {});
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Starts connecting; returns at once. Does nothing while connecting or connected. Bad options are
  // logged here and nothing starts.
  void Connect();
  // Says goodbye to the server and stops reconnecting; OnDisconnect("io client disconnect") follows in
  // the next Poll() if OnConnect had been delivered.
  void Disconnect();

  void On(const std::string& event, std::function<void(const std::string& argText)> handler);
  void OnConnect(std::function<void()> handler);
  void OnReconnect(std::function<void(int attempt)> handler);
  void OnDisconnect(std::function<void(const std::string& reason)> handler);

  // Sends `event` with one argument, the JSON text `jsonText` exactly as given (members keep their
  // order). See above for when it is dropped instead.
  bool Emit(const std::string& event, const std::string& jsonText);

  // Runs the I/O that is ready without waiting, then the handlers of what arrived, in arrival order.
  // Calls from inside a handler are ignored.
  void Poll();

  // True from the OnConnect handler on until the OnDisconnect handler: the state the handlers have seen.
  bool IsConnected() const;
  // "polling" or "websocket" while connected, else empty.
  std::string TransportName() const;

  void SetLogger(std::function<void(const std::string&)> logger);

 private:
  std::unique_ptr<internal::ClientCore> core_;
};

}  // namespace qp::socketio
