#pragma once
// The simulator's trace: one JSON object per line for every step of a match (the format is in
// SimRunner.h and stays as it is), counting the rolls and passing each step on to a watcher. Online,
// every line of a device ends with its "device" member (the seat's user ID), and every move that lands
// is followed by a "board" line naming every token's node.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "match/MatchObserver.h"

namespace qp::sim {

class TraceWriter : public MatchObserver {
 public:
  using Json = nlohmann::ordered_json;
  // The result the match sent to the backend, for the "record" member; null when none.
  using RecordLookup = std::function<Json()>;

  TraceWriter(std::ostream& out, bool trace, RecordLookup record = {});

  // Online: the device's user ID, written at the end of every line, and the board lines.
  void SetDevice(std::string userId) { device_ = std::move(userId); }
  void BeginMatch() {
    resultSeen = false;
    boardStates = 0;
  }

  void OnMatchStart() override;
  void OnRoll(int turnID, int value, bool repeat) override;
  void OnPass(int turnID) override;
  void OnMove(int turnID, const TokenController& token, std::string_view from, std::string_view to, int dice) override;
  void OnLanded(const TokenController& token) override;
  void OnCapture(const TokenController& token, std::string_view at, std::string_view spawn) override;
  void OnFinish(int turnID) override;
  void OnLeave(int turnID) override;
  void OnBoardState() override;
  void OnEndTurn(int turnID, bool again) override;
  void OnTurn(int turnID) override;
  void OnAchievement(std::string_view id) override;
  void OnResult(const MatchResult& result) override;

  void Write(Json line);
  // Every token's node, "R0" to "Y3" in turn order, as the board line gives them.
  static Json BoardNodes();

  MatchObserver* watcher = nullptr;
  long long rolls = 0;
  int boardStates = 0;  // boards of the server taken over in this match
  bool resultSeen = false;
  std::optional<MatchResult> lastResult;

 private:
  std::ostream& out_;
  bool trace_;
  RecordLookup record_;
  std::optional<std::string> device_;
};

}  // namespace qp::sim
