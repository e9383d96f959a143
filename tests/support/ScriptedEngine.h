#pragma once
// The Socket.IO client over a scripted Engine.IO connection instead of the network: each attempt to
// connect makes a ScriptedEngine that writes down what the client sends, and the test plays the server
// through its listener. With a ManualSocketClock as the client's clock, a test steps the heartbeat,
// the time-outs and the reconnection delay by moving the clock, and never waits.
//
//   ScriptedServer server;
//   ManualSocketClock clock;
//   socketio::Client client(options, server.Factory(), clock.Function());
//   client.Connect();
//   server.last().Accept();          // the handshake
//   server.last().Event("res_chat", R"({"status":"1"})");
//   client.Poll();                   // the handlers run

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/socketio/Client.h"
#include "support/ManualSocketClock.h"

namespace qp::test {

struct ScriptedEngine : socketio::EngineConnection {
  ScriptedEngine(socketio::EngineListener& l, bool keep) : listener(l), keepSent(keep) {}

  void Open() override {
    opened = true;
    if (acceptOnOpen) Accept();
  }
  void Send(std::string message) override {
    if (keepSent) sent.push_back(std::move(message));
  }
  void Close() override { closed = true; }
  void Abort() override { aborted = true; }
  std::string TransportName() const override { return "polling"; }
  std::size_t MaxPayload() const override { return maxPayload; }

  // The server's side of a successful handshake: the Engine.IO open, then the namespace's.
  void Accept() {
    listener.OnEngineOpen(socketio::EngineHandshake{"sid", {}, 25000, 20000, maxPayload});
    listener.OnEngineMessage(R"(0{"sid":"socket-1"})");
  }
  // The server emits `event` with the JSON text `json` as its argument.
  void Event(const std::string& event, const std::string& json) {
    listener.OnEngineMessage("2[\"" + event + "\"," + json + "]");
  }

  socketio::EngineListener& listener;
  bool keepSent;
  bool acceptOnOpen = false;
  std::vector<std::string> sent;
  std::size_t maxPayload = 0;
  bool opened = false;
  bool closed = false;
  bool aborted = false;
};

// Every connection a client made, in order.
struct ScriptedServer {
  // `keepSent` off lets what the client sends go, for long runs.
  socketio::EngineFactory Factory(bool keepSent = true) {
    return [this, keepSent](const socketio::ClientOptions& made, socketio::EngineListener& listener) {
      options = made;
      engines.push_back(std::make_shared<ScriptedEngine>(listener, keepSent));
      engines.back()->acceptOnOpen = acceptOnOpen;
      return engines.back();
    };
  }
  ScriptedEngine& last() { return *engines.back(); }

  std::vector<std::shared_ptr<ScriptedEngine>> engines;
  socketio::ClientOptions options;  // those the client was made with
  bool acceptOnOpen = false;  // every connection accepted as soon as the client opens it
};

}  // namespace qp::test
