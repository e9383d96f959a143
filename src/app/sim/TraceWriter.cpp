#include "app/sim/TraceWriter.h"

#include "match/GameManager.h"
#include "match/LudoBoardManager.h"
#include "match/TokenController.h"

namespace qp::sim {

TraceWriter::TraceWriter(std::ostream& out, bool trace, RecordLookup record)
    : out_(out), trace_(trace), record_(std::move(record)) {}

void TraceWriter::Write(Json line) {
  if (device_) line["device"] = *device_;
  out_ << line.dump() << '\n';
}

TraceWriter::Json TraceWriter::BoardNodes() {
  Json nodes = Json::object();
  if (!LudoBoardManager::reference) return nodes;
  for (const TokenController* token : LudoBoardManager::reference->Tokens()) {
    const Node* node = token->GetBoardNode();
    nodes[ColorCode(token->GetTokenColor()) + std::to_string(token->GetTokenID())] =
        node ? node->gameObject()->name() : std::string();
  }
  return nodes;
}

void TraceWriter::OnMatchStart() {
  if (trace_) {
    Json seats = Json::array();
    const GameManager* match = GameManager::reference;
    const LudoBoardManager* board = LudoBoardManager::reference;
    for (int turn = 1; board && match && turn <= match->numPlayers; ++turn) {
      for (const PlayerSeat* seat : board->Seats()) {
        if (seat->turnID != turn) continue;
        seats.push_back(Json{{"turn", turn}, {"name", seat->name}, {"color", ColorCode(seat->color)},
                             {"type", TypeName(seat->type)}});
      }
    }
    Write(Json{{"ev", "start"}, {"mode", match ? ModeName(match->currentGameMode) : ""}, {"seats", seats}});
  }
  if (watcher) watcher->OnMatchStart();
}

void TraceWriter::OnRoll(int turnID, int value, bool repeat) {
  ++rolls;
  if (trace_) Write(Json{{"ev", "roll"}, {"turn", turnID}, {"value", value}, {"repeat", repeat}});
  if (watcher) watcher->OnRoll(turnID, value, repeat);
}

void TraceWriter::OnPass(int turnID) {
  if (trace_) Write(Json{{"ev", "pass"}, {"turn", turnID}});
  if (watcher) watcher->OnPass(turnID);
}

void TraceWriter::OnMove(int turnID, const TokenController& token, std::string_view from, std::string_view to,
                         int dice) {
  if (trace_) {
    Write(Json{{"ev", "move"}, {"turn", turnID}, {"color", ColorCode(token.GetTokenColor())},
               {"token", token.GetTokenID()}, {"from", from}, {"to", to}, {"dice", dice}});
  }
  if (watcher) watcher->OnMove(turnID, token, from, to, dice);
}

void TraceWriter::OnLanded(const TokenController& token) {
  if (trace_ && device_) Write(Json{{"ev", "board"}, {"tokens", BoardNodes()}});
  if (watcher) watcher->OnLanded(token);
}

void TraceWriter::OnCapture(const TokenController& token, std::string_view at, std::string_view spawn) {
  if (trace_) {
    Write(Json{{"ev", "capture"}, {"color", ColorCode(token.GetTokenColor())}, {"token", token.GetTokenID()},
               {"at", at}, {"spawn", spawn}});
  }
  if (watcher) watcher->OnCapture(token, at, spawn);
}

void TraceWriter::OnFinish(int turnID) {
  if (trace_) Write(Json{{"ev", "finish"}, {"turn", turnID}});
  if (watcher) watcher->OnFinish(turnID);
}

void TraceWriter::OnLeave(int turnID) {
  if (trace_) Write(Json{{"ev", "leave"}, {"turn", turnID}});
  if (watcher) watcher->OnLeave(turnID);
}

void TraceWriter::OnBoardState() {
  ++boardStates;
  if (trace_) Write(Json{{"ev", "boardstate"}, {"tokens", BoardNodes()}});
  if (watcher) watcher->OnBoardState();
}

void TraceWriter::OnEndTurn(int turnID, bool again) {
  if (trace_) Write(Json{{"ev", "endturn"}, {"turn", turnID}, {"again", again}});
  if (watcher) watcher->OnEndTurn(turnID, again);
}

void TraceWriter::OnTurn(int turnID) {
  if (trace_) Write(Json{{"ev", "turn"}, {"turn", turnID}});
  if (watcher) watcher->OnTurn(turnID);
}

void TraceWriter::OnAchievement(std::string_view id) {
  if (trace_) Write(Json{{"ev", "achievement"}, {"id", id}});
  if (watcher) watcher->OnAchievement(id);
}

void TraceWriter::OnResult(const MatchResult& result) {
  resultSeen = true;
  lastResult = result;
  if (trace_) {
    Write(Json{{"ev", "result"},
               {"header", result.header},
               {"body", result.body ? Json(*result.body) : Json(nullptr)},
               {"names", result.names},
               {"didWin", result.didWin},
               {"record", record_ ? record_() : Json(nullptr)}});
  }
  if (watcher) watcher->OnResult(result);
}

}  // namespace qp::sim
