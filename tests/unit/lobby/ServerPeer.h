#pragma once
// Another player for the lobby's server tests: a guest logged in through the backend (the answer is
// read here, never stored), on its own connection to the game server, polled with the game's frames.
// It writes down every game-server event the game itself listens to.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "backend/Answer.h"
#include "engine/Engine.h"
#include "online/SocketManager.h"
#include "platform/socketio/Client.h"

namespace qp::test {

class ServerPeer {
 public:
  ServerPeer(Engine& engine, const std::string& url, const Answer& guest) : engine_(engine), client_(Options(url)) {
    userId = guest.Text({"result", 0, "id"});
    name = guest.Text({"result", 0, "first_name"});
    session_ = guest.Text({"result", 0, "user_session", "session_id"});
    token_ = guest.Text({"token"});
    for (const SocketManager::ResponseHandler& handler : SocketManager::ResponseHandlers()) {
      const std::string event = handler.event;
      client_.On(event, [this, event](const std::string& text) { received.emplace_back(event, text); });
    }
    client_.Connect();
    pump_ = engine_.AddPump([this] { client_.Poll(); });
  }
  ~ServerPeer() { engine_.RemovePump(pump_); }

  bool connected() const { return client_.IsConnected(); }
  // Sends the event with the peer's session and token first (and its user ID, unless `withUserId` is off).
  void Emit(const char* event, std::initializer_list<std::pair<const char*, std::string>> more, bool withUserId = true) {
    nlohmann::ordered_json object = {{"session_id", session_}, {"token", token_}};
    if (withUserId) object["user_id"] = userId;
    for (const auto& [key, value] : more) object[key] = value;
    client_.Emit(event, object.dump());
  }
  std::size_t Count(const std::string& event) const {
    std::size_t n = 0;
    for (const auto& [name_, text] : received) n += name_ == event;
    return n;
  }
  nlohmann::json Last(const std::string& event) const {
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
      if (it->first == event) return nlohmann::json::parse(it->second, nullptr, false);
    }
    return nullptr;
  }

  std::string userId, name;
  std::vector<std::pair<std::string, std::string>> received;

 private:
  static socketio::ClientOptions Options(const std::string& url) {
    socketio::ClientOptions options;
    options.url = url;
    return options;
  }

  Engine& engine_;
  socketio::Client client_;
  std::string session_, token_;
  int pump_ = 0;
};

}  // namespace qp::test
