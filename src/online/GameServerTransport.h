#pragma once
// How SocketManager's client reaches the game server and the time its deadlines run on. Without this
// service it uses the network (long-polling, then WebSocket) and the steady clock; a test provides a
// scripted connection, a clock of its own, or both, before SocketManager starts.

#include "platform/socketio/Client.h"

namespace qp {

struct GameServerTransport {
  socketio::EngineFactory factory;  // the network when empty
  socketio::ClientClock clock;      // the steady clock when empty
};

}  // namespace qp
