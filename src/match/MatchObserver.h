#pragma once
// What a match tells a watcher, step by step: the simulator's trace and the invariant checks listen
// here. A watcher is a service of the engine (at most one); the match runs the same without one.
//
// Every call is made at the moment the step happens, before what follows from it: a roll before the
// seat plays it, a move when it starts (online also another device's move, when its replay starts), a
// capture when the token is sent back, an end of turn before the next roll is scheduled.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

class Engine;
class TokenController;

struct MatchResult {
  std::string header;
  std::optional<std::string> body;   // two-seat results only
  std::vector<std::string> names;    // multi-seat results: the names listed, in order
  bool didWin = false;
};

class MatchObserver {
 public:
  virtual ~MatchObserver() = default;
  // The seats exist and the first roll is about to be offered.
  virtual void OnMatchStart() {}
  // A finished roll handed to the seat; -1 for a third six.
  virtual void OnRoll(int turnID, int value, bool repeat) { (void)turnID, (void)value, (void)repeat; }
  // A seat with no movable token ends its turn.
  virtual void OnPass(int turnID) { (void)turnID; }
  virtual void OnMove(int turnID, const TokenController& token, std::string_view from, std::string_view to, int dice) {
    (void)turnID, (void)token, (void)from, (void)to, (void)dice;
  }
  virtual void OnCapture(const TokenController& token, std::string_view at, std::string_view spawn) {
    (void)token, (void)at, (void)spawn;
  }
  // A move has reached its destination (its captures sent back, its finish counted): a move of this
  // device's own or, online, another device's move replayed here.
  virtual void OnLanded(const TokenController& token) { (void)token; }
  virtual void OnFinish(int turnID) { (void)turnID; }
  // Online: a seat left the match.
  virtual void OnLeave(int turnID) { (void)turnID; }
  // Online: the server's board was taken over.
  virtual void OnBoardState() {}
  virtual void OnEndTurn(int turnID, bool again) { (void)turnID, (void)again; }
  // The seat to roll next, after the turn has passed.
  virtual void OnTurn(int turnID) { (void)turnID; }
  virtual void OnAchievement(std::string_view id) { (void)id; }
  virtual void OnResult(const MatchResult& result) { (void)result; }
};

// The watcher of the current engine, or null.
MatchObserver* FindMatchObserver();

}  // namespace qp
