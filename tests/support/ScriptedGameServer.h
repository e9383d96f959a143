#pragma once
// The game server as a script, for tests of the game's online side without a network: SocketManager's
// Socket.IO client runs for real over a scripted Engine.IO connection that keeps what the game sent and
// lets the test deliver server events.
//
//   ScriptedGameServer server(engine);           // before SocketManager starts
//   ... SocketManager starts, server.Accept() ...
//   server.Deliver("res_end_turn", R"({"status":"1","result":{...}})");
//   server.Sent("req_dice_update");              // every such request's object, oldest first

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "online/GameServerTransport.h"
#include "support/ScriptedEngine.h"

namespace qp::test {

class ScriptedGameServer {
 public:
  explicit ScriptedGameServer(Engine& engine) {
    engine.services().Provide<GameServerTransport>(
        std::make_shared<GameServerTransport>(GameServerTransport{script.Factory(), {}}));
  }

  bool connected() const { return !script.engines.empty(); }
  // Opens the connection the client asked for (the engine handshake and the namespace's).
  void Accept() { script.last().Accept(); }
  // A server event; the client hands it to its handler in the next frame's pump.
  void Deliver(const std::string& event, const std::string& json) { script.last().Event(event, json); }
  // The object of every request sent under `event`, oldest first.
  std::vector<nlohmann::ordered_json> Sent(const std::string& event) const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& connection : script.engines) {
      for (const std::string& packet : connection->sent) {
        const auto open = packet.find('[');
        if (open == std::string::npos) continue;
        auto array = nlohmann::ordered_json::parse(packet.substr(open), nullptr, false);
        if (array.is_array() && array.size() >= 2 && array[0] == event) out.push_back(array[1]);
      }
    }
    return out;
  }

  // Every connection the client made.
  ScriptedServer script;
};

}  // namespace qp::test
