#include "support/SeatedPlayers.h"

#include <chrono>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/http/HttpClient.h"
#include "platform/socketio/Client.h"

namespace qp::test {

using nlohmann::json;

struct SeatedPlayers::Connection {
  std::unique_ptr<socketio::Client> socket;
  bool connected = false;
  std::map<std::string, std::vector<json>> received;  // by event

  std::optional<json> Take(const std::string& event, const std::function<bool(const json&)>& where = nullptr) {
    auto& list = received[event];
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (where && !where(*it)) continue;
      json out = *it;
      list.erase(it);
      return out;
    }
    return std::nullopt;
  }
};

namespace {

json Result(const std::optional<json>& event) { return event ? (*event)["result"] : json(); }

}  // namespace

SeatedPlayers::SeatedPlayers(std::string url) : url_(std::move(url)) {}

SeatedPlayers::~SeatedPlayers() {
  for (auto& c : connections_) c->socket->Disconnect();
}

void SeatedPlayers::Poll() {
  for (auto& c : connections_) c->socket->Poll();
}

bool SeatedPlayers::WaitFor(const std::function<bool()>& done, std::string* error, const std::string& what) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      *error = "no " + what + " from the game server";
      return false;
    }
    Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string SeatedPlayers::signalingUrl() const { return "ws" + url_.substr(4) + "/callapp"; }

std::unique_ptr<SeatedPlayers> SeatedPlayers::Start(const ReferenceServer& server, int matches, std::string* error) {
  std::unique_ptr<SeatedPlayers> out(new SeatedPlayers(server.url()));
  http::HttpClient client;
  const int count = matches * 2;
  int answered = 0;
  out->players_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    http::Request request;
    request.method = http::Request::Method::Post;
    request.url = server.apiBase() + "user/guest-login";
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"device_id", "calls-test-" + std::to_string(i)},
                                      {"device_type", "A"}, {"device_token", "1"}}) {
      http::FormPart part;
      part.name = name;
      part.data = value;
      request.form.push_back(std::move(part));
    }
    client.Start(std::move(request), [&, i](http::Result result) {
      ++answered;
      const json answer = json::parse(result.body, nullptr, false);
      if (!result.ok() || answer.is_discarded() || answer.value("status", "") != "1") return;
      Player& p = out->players_[static_cast<std::size_t>(i)];
      p.credentials.userId = answer["result"][0]["id"].get<std::string>();
      p.credentials.sessionId = answer["result"][0]["user_session"]["session_id"].get<std::string>();
      p.credentials.token = answer["token"].get<std::string>();
    });
  }
  if (!out->WaitFor([&] { client.Pump(); return answered == count; }, error, "guest logins")) return nullptr;
  for (const Player& p : out->players_) {
    if (p.credentials.token.empty()) {
      *error = "a guest login failed";
      return nullptr;
    }
    auto c = std::make_unique<Connection>();
    socketio::ClientOptions options;
    options.url = server.url();
    c->socket = std::make_unique<socketio::Client>(options);
    Connection* raw = c.get();
    c->socket->OnConnect([raw] { raw->connected = true; });
    for (const char* event : {"res_enter_gamearea", "res_create_table", "res_game_start", "res_videocall",
                              "res_accept_videocall", "res_leave_game"}) {
      c->socket->On(event, [raw, name = std::string(event)](const std::string& text) {
        json value = json::parse(text, nullptr, false);
        if (!value.is_discarded()) raw->received[name].push_back(std::move(value));
      });
    }
    c->socket->Connect();
    out->connections_.push_back(std::move(c));
  }
  if (!out->WaitFor([&] { for (auto& c : out->connections_) if (!c->connected) return false; return true; }, error, "connections")) return nullptr;
  for (std::size_t i = 0; i < out->players_.size(); ++i) {
    const auto& cr = out->players_[i].credentials;
    out->connections_[i]->socket->Emit(
        "req_enter_gamearea", json{{"user_id", cr.userId}, {"session_id", cr.sessionId}, {"token", cr.token}}.dump());
  }
  if (!out->WaitFor([&] { for (auto& c : out->connections_) if (c->received["res_enter_gamearea"].empty()) return false; return true; },
                    error, "res_enter_gamearea")) {
    return nullptr;
  }
  // Each pair at its own table (a fee of its own, so pairs never share one), one after the other.
  for (int m = 0; m < matches; ++m) {
    std::vector<std::size_t> seat{static_cast<std::size_t>(2 * m), static_cast<std::size_t>(2 * m + 1)};
    const std::string fee = std::to_string(5 + m);
    for (std::size_t k = 0; k < 2; ++k) {
      const auto& cr = out->players_[seat[k]].credentials;
      out->connections_[seat[k]]->socket->Emit(
          "req_create_table", json{{"session_id", cr.sessionId}, {"token", cr.token}, {"table_type", "2"},
                                   {"user_id", cr.userId}, {"color_code", k == 0 ? "R" : "Y"}, {"entry_fee", fee}}
                                  .dump());
      if (k == 0 && !out->WaitFor([&] { return !out->connections_[seat[0]]->received["res_create_table"].empty(); },
                                  error, "seat at the table")) {
        return nullptr;
      }
    }
    std::optional<json> complete;
    const auto isComplete = [](const json& e) { return e["result"].value("game_status", "") == "C"; };
    if (!out->WaitFor([&] { return (complete = out->connections_[seat[1]]->Take("res_create_table", isComplete)).has_value(); },
                      error, "complete table")) {
      return nullptr;
    }
    const std::string gameId = Result(complete)["game_id"].get<std::string>();
    const std::string starter = Result(complete)["player_id"].get<std::string>();
    for (std::size_t k : seat) {
      out->players_[k].gameId = gameId;
      const auto& cr = out->players_[k].credentials;
      if (cr.userId != starter) continue;
      out->connections_[k]->socket->Emit("req_game_start", json{{"session_id", cr.sessionId}, {"token", cr.token},
                                                                 {"user_id", cr.userId}, {"game_id", gameId}}
                                                                .dump());
    }
    if (!out->WaitFor([&] { return !out->connections_[seat[0]]->received["res_game_start"].empty() &&
                                   !out->connections_[seat[1]]->received["res_game_start"].empty(); },
                      error, "match start")) {
      return nullptr;
    }
  }
  return out;
}

std::string SeatedPlayers::AcceptedVideoCall(std::size_t caller, std::size_t callee, std::string* error) {
  const Player& from = players_[caller];
  const Player& to = players_[callee];
  connections_[caller]->socket->Emit(
      "req_videocall", json{{"from_user_id", from.credentials.userId}, {"to_usr_id", to.credentials.userId},
                            {"game_id", from.gameId}}
                           .dump());
  std::optional<json> ring;
  if (!WaitFor([&] { return (ring = connections_[callee]->Take("res_videocall")).has_value(); }, error, "res_videocall")) {
    return "";
  }
  const std::string password = Result(ring).value("password", "");
  connections_[callee]->socket->Emit(
      "req_accept_videocall", json{{"from_user_id", to.credentials.userId}, {"to_usr_id", from.credentials.userId},
                                   {"game_id", to.gameId}, {"password", password}, {"accept_status", "A"}}
                                  .dump());
  std::optional<json> answer;
  if (!WaitFor([&] { return (answer = connections_[caller]->Take("res_accept_videocall")).has_value(); }, error,
               "res_accept_videocall")) {
    return "";
  }
  return password;
}

void SeatedPlayers::Leave(std::size_t player) {
  const Player& p = players_[player];
  connections_[player]->socket->Emit("req_leave_game", json{{"session_id", p.credentials.sessionId},
                                                            {"token", p.credentials.token},
                                                            {"user_id", p.credentials.userId},
                                                            {"game_id", p.gameId},
                                                            {"turn_id", player % 2 == 0 ? "1" : "2"}}
                                                           .dump());
}

}  // namespace qp::test
