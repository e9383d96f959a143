#pragma once

// The seam between the Socket.IO layer and one Engine.IO connection. The client makes one per attempt
// to connect: the real one speaks HTTP long-polling and WebSocket; a test hands the client a factory of
// scripted ones instead (see Client), and plays the server through the listener.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/socketio/EngineIoCodec.h"

namespace qp::socketio {

// What an Engine.IO connection tells its owner. Calls come from inside Client::Poll(); none comes after
// the owner called Close() or Abort().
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

}  // namespace qp::socketio
