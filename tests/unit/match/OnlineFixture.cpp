#include "OnlineFixture.h"

#include "backend/Database.h"
#include "match/MatchServerTarget.h"

namespace qp::test {

OnlineFixture::OnlineFixture() {
  t->services().Provide<Settings>(settings);
  backend->userID = kMe;
  Database& db = Database::Ensure();
  db.PutString(Database::Key::USER_ID, kMe);
  db.PutString(Database::Key::GAME_ID, kGameId);
  db.PutString(Database::Key::USER_NAME, "Asha");
  socket = GameObject::Create("SocketManager")->AddComponent<SocketManager>();
  socket->targets.match = std::make_shared<MatchServerTarget>();
  t.Frame();
  server.Accept();
  t.Frame();
}

void OnlineFixture::StartOnline(std::vector<SeatSpec> seats, GameMode mode, Json extra) {
  seats_ = std::move(seats);
  MatchFixture::Begin();
  socket->currGameMode = mode;
  Json players = Json::array(), gamePlayers = Json::array();
  for (const SeatSpec& s : seats_) {
    gamePlayers.push_back({{"player_id", s.id}, {"color_code", s.color}, {"turn_id", std::to_string(s.turn)}});
    players.push_back({{"first_name", s.name}, {"user_image", ""}, {"coins", s.coins}, {"xp_level", "3"}});
  }
  Json result = {{"game_id", kGameId}, {"game_players", gamePlayers}, {"players", players}};
  result.update(extra);
  Deliver("res_game_start", result);
  ASSERT_TRUE(t->RunUntil([&] { return match().GetCurrentState() == ManagerState::GAMEPLAY; }, 5));
}

void OnlineFixture::StartTwoSeats(int myTurn, Json extra) {
  if (myTurn == 1) StartOnline({{kMe, "Asha", "R", 1}, {"17", "Bo", "Y", 2}}, GameMode::OnMulti, extra);
  else StartOnline({{"17", "Bo", "Y", 1}, {kMe, "Asha", "R", 2}}, GameMode::OnMulti, extra);
}

void OnlineFixture::StartFourSeats() {
  StartOnline({{kMe, "Asha", "R", 1}, {"17", "Bo", "B", 2}, {"23", "Cy", "Y", 3}, {"31", "Di", "G", 4}});
}

void OnlineFixture::BeginPlay() {
  if (match().IsMyTurn()) {
    for (const SeatSpec& s : seats_) {
      if (s.id != kMe) Deliver("res_chat", {{"user_id", s.id}, {"message", "#ResposePlayerEntered"}, {"imoji_id", "-3"}});
    }
    ASSERT_TRUE(t->RunUntil([&] { return !Sent("req_chat").empty() && Sent("req_chat").back()["message"] == "#StartGame"; },
                            3 * match().handshakeInterval));
  } else {
    Deliver("res_chat", {{"user_id", seats_.front().id}, {"message", "#StartGame"}, {"imoji_id", "-3"}});
  }
}

void OnlineFixture::Deliver(const std::string& event, Json result, const std::string& status) {
  server.Deliver(event, Json{{"status", status}, {"result", std::move(result)}}.dump());
  t.Frame();
}

void OnlineFixture::Roll(const std::string& userId, int turn, int value, int rollIndex) {
  Json result = {{"user_id", userId}, {"turn_id", std::to_string(turn)}, {"dice_value", std::to_string(value)},
                 {"game_id", kGameId}};
  if (rollIndex > 0) result["roll_index"] = std::to_string(rollIndex);
  Deliver("res_dice_update", result);
}

void OnlineFixture::Move(const std::string& userId, int turn, int token, int value, const std::string& origin) {
  Deliver("res_move_update", {{"user_id", userId}, {"turn_id", std::to_string(turn)}, {"dice_value", std::to_string(value)},
                              {"token_id", std::to_string(token)}, {"origin_value", origin}, {"game_id", kGameId}});
}

void OnlineFixture::EndTurn(const std::string& userId, int turn) {
  Deliver("res_end_turn", {{"user_id", userId}, {"turn_id", std::to_string(turn)}, {"game_id", kGameId}});
}

std::string OnlineFixture::BoardText() const {
  std::string out;
  for (const TokenController* token : board().Tokens()) {
    const Node* node = token->GetBoardNode();
    out += (out.empty() ? "" : " ") + TokenName(*token) + ":" + (node ? node->gameObject()->name() : "-");
  }
  return out;
}

std::size_t OnlineFixture::LogCount(const std::string& fragment) const {
  std::size_t n = 0;
  for (const auto& line : const_cast<TestEngine&>(t).log().lines()) n += line.find(fragment) != std::string::npos;
  return n;
}

}  // namespace qp::test
