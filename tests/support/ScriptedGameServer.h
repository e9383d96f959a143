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

namespace qp::test {

class ScriptedGameServer {
 public:
  struct Connection : socketio::internal::EngineConnection {
    explicit Connection(socketio::internal::EngineListener& l) : listener(l) {}
    void Open() override {}
    void Send(std::string message) override { sent.push_back(std::move(message)); }
    void Close() override {}
    void Abort() override {}
    std::string TransportName() const override { return "polling"; }
    std::size_t MaxPayload() const override { return 0; }
    socketio::internal::EngineListener& listener;
    std::vector<std::string> sent;
  };

  explicit ScriptedGameServer(Engine& engine) {
    engine.services().Provide<GameServerTransport>(std::make_shared<GameServerTransport>(GameServerTransport{
        [this](boost::asio::io_context&, const socketio::internal::EngineSettings&,
               socketio::internal::EngineListener& listener) {
          connections.push_back(std::make_shared<Connection>(listener));
          return connections.back();
        }}));
  }

  bool connected() const { return !connections.empty(); }
  // Opens the connection the client asked for (the engine handshake and the namespace's).
  void Accept() {
    connections.back()->listener.OnEngineOpen(socketio::EngineHandshake{"sid", {}, 25000, 20000, 0});
    connections.back()->listener.OnEngineMessage(R"(0{"sid":"socket-1"})");
  }
  // A server event; the client hands it to its handler in the next frame's pump.
  void Deliver(const std::string& event, const std::string& json) {
    connections.back()->listener.OnEngineMessage("2[\"" + event + "\"," + json + "]");
  }
  // The object of every request sent under `event`, oldest first.
  std::vector<nlohmann::ordered_json> Sent(const std::string& event) const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& connection : connections) {
      for (const std::string& packet : connection->sent) {
        const auto open = packet.find('[');
        if (open == std::string::npos) continue;
        auto array = nlohmann::ordered_json::parse(packet.substr(open), nullptr, false);
        if (array.is_array() && array.size() >= 2 && array[0] == event) out.push_back(array[1]);
      }
    }
    return out;
  }

  std::vector<std::shared_ptr<Connection>> connections;
};

}  // namespace qp::test
