#pragma once
// An online match on a test engine: the match fixture with the game-server client running over a
// scripted connection (ScriptedGameServer), wired to the match as the app wires it. The local player is
// user "42"; tests deliver the server's events and read the requests the device sent.

#include <nlohmann/json.hpp>

#include "MatchFixture.h"
#include "online/SocketManager.h"
#include "shell/Settings.h"
#include "support/ScriptedGameServer.h"

namespace qp::test {

struct SeatSpec {
  std::string id, name, color;
  int turn;
  std::string coins = "500";  // the balance the match's start reports for the player
};

class OnlineFixture : public MatchFixture {
 protected:
  using Json = nlohmann::ordered_json;
  static constexpr const char* kMe = "42";
  static constexpr const char* kGameId = "g-501";

  OnlineFixture();

  // The server's match start with these seats, run until the board is set up (GAMEPLAY).
  void StartOnline(std::vector<SeatSpec> seats, GameMode mode = GameMode::OnMulti, Json extra = Json::object());
  // Two seats: me Red with turn 1 (the starter) or 2, and "17" ("Bo") Yellow.
  void StartTwoSeats(int myTurn = 1, Json extra = Json::object());
  // Four seats: me Red 1, "17" Bo Blue 2, "23" Cy Yellow 3, "31" Di Green 4.
  void StartFourSeats();
  // The handshake done: the starter has its answers and started, or a non-starter got "#StartGame".
  void BeginPlay();
  // A server event whose "result" holds `result`, handled in the next frame.
  void Deliver(const std::string& event, Json result, const std::string& status = "1");
  // The echoes of the server for a step of `userId`'s seat.
  void Roll(const std::string& userId, int turn, int value, int rollIndex = 0);
  void Move(const std::string& userId, int turn, int token, int value, const std::string& origin);
  void EndTurn(const std::string& userId, int turn);
  std::vector<Json> Sent(const std::string& event) const { return server.Sent(event); }
  // Every token and its node, "R0:SpawnR0 R1:...", seats in turn order.
  std::string BoardText() const;
  std::size_t LogCount(const std::string& fragment) const;
  bool Shown(const std::string& path) { return t->Find(path) != nullptr; }

  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
  ScriptedGameServer server{t.engine()};
  SocketManager* socket = nullptr;
  std::vector<SeatSpec> seats_;
};

}  // namespace qp::test
