#pragma once
// How SocketManager's client reaches the game server. Without this service it uses the real Engine.IO
// connection (long-polling, then WebSocket); a test provides one with a scripted connection before
// SocketManager starts.

#include "platform/socketio/internal/EngineConnection.h"

namespace qp {

struct GameServerTransport {
  socketio::internal::EngineFactory factory;
};

}  // namespace qp
