#pragma once
// A match on a test engine: the gameplay scene (the real board or a small fixture board), the long-lived
// match objects, a seeded random source, the local games service, a recording backend, and a log of the
// match's steps. Tests put tokens where a rule shows, force the die, press the game's own controls and
// step the manual clock.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "match/BackendRequester.h"
#include "match/BoardDefinition.h"
#include "match/DiceManager.h"
#include "match/GameManager.h"
#include "match/GameplayScene.h"
#include "match/LudoBoardManager.h"
#include "match/MatchObserver.h"
#include "match/MatchRandom.h"
#include "match/PlayerSettings.h"
#include "match/TokenController.h"
#include "platform/games/LocalGamesService.h"
#include "support/TestEngine.h"

namespace qp {

// Colours print by name in test output (a parameter, a failed comparison).
inline void PrintTo(PlayerColor color, std::ostream* out) { *out << ColorName(color); }

}  // namespace qp

namespace qp::test {

// The match's steps as short lines: "roll 1 6 again", "pass 2", "move 1 R0 SpawnR0>Ring00 6",
// "capture B2 Ring05>SpawnB0", "finish 2", "endturn 1 again", "turn 2", "achievement <id>",
// "result <header>".
class StepLog : public MatchObserver {
 public:
  void OnMatchStart() override { Add("start"); }
  void OnRoll(int turn, int value, bool repeat) override {
    Add("roll " + std::to_string(turn) + " " + std::to_string(value) + (repeat ? " again" : ""));
  }
  void OnPass(int turn) override { Add("pass " + std::to_string(turn)); }
  void OnMove(int turn, const TokenController& token, std::string_view from, std::string_view to, int dice) override;
  void OnCapture(const TokenController& token, std::string_view at, std::string_view spawn) override;
  void OnFinish(int turn) override { Add("finish " + std::to_string(turn)); }
  void OnEndTurn(int turn, bool again) override { Add("endturn " + std::to_string(turn) + (again ? " again" : "")); }
  void OnTurn(int turn) override { Add("turn " + std::to_string(turn)); }
  void OnAchievement(std::string_view id) override { Add("achievement " + std::string(id)); }
  void OnResult(const MatchResult& r) override {
    result = r;
    Add("result " + r.header);
  }

  // Whether a line was logged (at or after entry `from`).
  bool Has(const std::string& line, std::size_t from = 0) const;
  // The lines from `from` on that start with `prefix`.
  std::vector<std::string> Matching(const std::string& prefix, std::size_t from = 0) const;

  std::vector<std::string> lines;
  std::vector<double> times;  // game time of each line
  std::optional<MatchResult> result;

 private:
  void Add(std::string line);
};

// "R0", "B3": a token's colour code and ID.
std::string TokenName(const TokenController& token);

class MatchFixture : public ::testing::Test {
 protected:
  MatchFixture();

  // The sound player and the popups of the shell, for tests that listen or read alerts.
  void WithShell();
  // Builds the scene from `board` instead of resources/board.json; call before starting.
  void UseBoard(BoardDefinition board);
  void WithoutDisplay() { display_ = false; }

  // Sets the match up and runs it until the first roll is offered.
  void StartPvM(int players, PlayerColor color);
  void StartOffMulti(std::vector<std::string> names, std::vector<std::string> colors);

  GameManager& match() const { return *GameManager::reference; }
  LudoBoardManager& board() const { return *LudoBoardManager::reference; }
  DiceController& die() const { return *DiceManager::reference->dice; }
  TokenController* Token(PlayerColor color, int id) const;
  Node* NodeNamed(const std::string& name) const;

  // Stands a token on a node without any rule running (no capture, no finish), as a set-up step.
  void Place(TokenController* token, const std::string& node);
  // Every token of the colour onto its END node, except those listed to stay.
  void SendHome(PlayerColor color, std::vector<int> except = {});

  // Forces the next die values.
  void ForceDice(std::vector<int> values) { random->ForceDice(values); }
  bool DieOffered() const;
  // Waits (up to 5 s) until the die is offered to a human, then presses it as a player would.
  void PressDie();
  // Runs until the match's log has a line, or `seconds` pass; true when it came.
  bool RunUntilLogged(const std::string& line, double seconds = 10);
  // Runs until no token walks or flies and the next roll is offered (or the match ended).
  void Settle(double seconds = 10);
  // A PvM match against Yellow in which Red rolls a six with one token out and one in spawn: both
  // select buttons are shown.
  void OfferAChoice();
  // A stand-in main menu; the flag tells whether it was loaded.
  const bool& RegisterMenuScene();

  TestEngine t;
  std::shared_ptr<MatchRandom> random = std::make_shared<MatchRandom>(7);
  std::shared_ptr<LocalGamesService> games = std::make_shared<LocalGamesService>();
  std::shared_ptr<RecordingBackendRequester> backend = std::make_shared<RecordingBackendRequester>();
  std::shared_ptr<StepLog> steps = std::make_shared<StepLog>();

  // The gameplay scene registered and the long-lived match objects built.
  void Begin();

 private:
  std::shared_ptr<const BoardDefinition> board_;
  bool display_ = true;
  bool menuLoaded_ = false;
};

// The classic board from resources/board.json.
const BoardDefinition& ClassicBoard();

// A small board for rules that the classic board hides: a ring of `ringSize` squares, each colour's entry
// square `ringSize / 4` apart, home columns of `homeLength` squares and nothing safe unless asked.
struct FixtureBoard {
  int ringSize = 16;
  int homeLength = 2;
  bool safeEntries = false;
  std::vector<int> safeSquares;
  BoardDefinition Build() const;
  std::string Json() const;
};

}  // namespace qp::test
