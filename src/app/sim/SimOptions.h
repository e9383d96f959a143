#pragma once
// The command line of quillop-sim: which match to play (offline, or online between simulated devices
// against a game server), how often, with which dice, and whether to print the trace.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/MatchTypes.h"
#include "match/PlayerSettings.h"
#include "match/SimulatedHuman.h"

namespace qp::sim {

struct SimOptions {
  GameMode mode = GameMode::PvM;
  int players = 2;
  PlayerColor color = PlayerColor::Red;  // PvM: the human's colour
  std::vector<std::string> colors;       // OffMulti: colour codes in entry order
  std::vector<std::string> names;        // OffMulti: names in entry order
  std::vector<int> dice;                 // forced values, used before the seeded die
  std::uint64_t seed = 1;
  SimulatedHuman::Choice human = SimulatedHuman::Choice::First;
  int matches = 1;
  double dt = 1.0 / 30.0;
  bool trace = false;
  // The display around the board is not needed to play (the die and the select buttons are pressed all
  // the same); it costs most of a frame, so the simulator leaves it out. Tests and benchmarks turn it on.
  bool display = false;
  // OnMulti: the game server (and backend) all devices use, the turn and response times of their
  // settings, and how many times faster than real time game time may run.
  std::string server;
  double turnSeconds = 30;
  double responseSeconds = 10;
  double speed = 10;
  double matchTimeout = 300;  // real seconds a match may take
  std::string screenshots;    // a folder for pictures of every device's screen during each match
};

struct ParseOutcome {
  std::optional<SimOptions> options;  // none: stop with `exitCode`
  int exitCode = 0;                   // 0 after --help, 2 for a bad option or value
  std::string message;                // the help text, or the one-line error
};

ParseOutcome ParseSimOptions(int argc, const char* const* argv);
// Die values written in a text: integers 1 to 6 separated by commas, spaces or line breaks.
std::optional<std::vector<int>> ParseDiceList(const std::string& text, std::string* error);

}  // namespace qp::sim
