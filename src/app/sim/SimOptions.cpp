#include "app/sim/SimOptions.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace qp::sim {

namespace {

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ',')) items.push_back(item);
  // getline yields no item after a final comma, so the empty one is added here: "A,B," gives "A",
  // "B" and "". This lets the count checks notice the extra comma. Empty text still gives an empty
  // list.
  if (!text.empty() && text.back() == ',') items.emplace_back();
  return items;
}

// The checks CLI11 cannot express; empty when the options make a match.
std::string Complete(SimOptions& o, bool playersGiven, const std::string& colorText, const std::string& colorsText,
                     const std::string& namesText) {
  if (o.mode == GameMode::OnMulti) {
    if (o.server.empty()) return "--mode onmulti needs --server URL";
    if (o.players != 2 && o.players != 4) return "--mode onmulti is played by 2 or 4 players";
    if (!colorText.empty() || !colorsText.empty() || !namesText.empty())
      return "--color, --colors and --names are not for --mode onmulti: the devices choose at the table";
    if (!o.dice.empty()) return "--dice is not for --mode onmulti: the server rolls";
    return {};
  }
  if (!o.server.empty()) return "--server is for --mode onmulti";
  if (o.mode == GameMode::PvM) {
    if (!colorsText.empty() || !namesText.empty()) return "--colors and --names are for --mode offmulti";
    if (o.players != 2 && o.players != 4) return "--mode pvm is played by 2 or 4 players";
    if (!colorText.empty()) o.color = *ParseColorCode(colorText);
    return {};
  }
  if (!colorText.empty()) return "--color is for --mode pvm; give --colors";
  if (!colorsText.empty()) {
    o.colors = SplitList(colorsText);
    if (!playersGiven) o.players = static_cast<int>(o.colors.size());
    if (o.players < 2 || o.players > 4) return "--colors needs 2 to 4 colours, got \"" + colorsText + "\"";
    if (static_cast<int>(o.colors.size()) != o.players)
      return "--colors lists " + std::to_string(o.colors.size()) + " colours for " + std::to_string(o.players) +
             " players";
    std::set<std::string> seen;
    for (const std::string& c : o.colors) {
      if (!ParseColorCode(c)) return "--colors: \"" + c + "\" is not one of R, B, G, Y";
      if (!seen.insert(c).second) return "--colors: \"" + c + "\" is given twice";
    }
  } else {
    o.colors.assign({"R", "B", "G", "Y"});
    o.colors.resize(static_cast<std::size_t>(o.players));
  }
  if (!namesText.empty()) {
    o.names = SplitList(namesText);
    if (static_cast<int>(o.names.size()) != o.players)
      return "--names lists " + std::to_string(o.names.size()) + " names for " + std::to_string(o.players) + " players";
  } else {
    // As the set-up panel fills empty names.
    for (int i = 1; i <= o.players; ++i) o.names.push_back("Player " + std::to_string(i));
  }
  return {};
}

}  // namespace

// Collects characters until a separator and then checks them as one value. Separators in a row add
// nothing, so "3, 5" followed by a line break and "6" gives 3, 5, 6, while "12" is refused as a
// single value. Text with only separators gives an empty list, not a failure. `error` may be null.
std::optional<std::vector<int>> ParseDiceList(const std::string& text, std::string* error) {
  std::vector<int> values;
  std::string token;
  auto flush = [&]() -> bool {
    if (token.empty()) return true;
    if (token.size() != 1 || token[0] < '1' || token[0] > '6') {
      if (error) *error = "die value \"" + token + "\" is not 1 to 6";
      return false;
    }
    values.push_back(token[0] - '0');
    token.clear();
    return true;
  };
  for (char ch : text) {
    if (ch == ',' || ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') {
      if (!flush()) return std::nullopt;
    } else {
      token.push_back(ch);
    }
  }
  // The last value usually has no separator after it, so it is still waiting in `token`.
  if (!flush()) return std::nullopt;
  return values;
}

ParseOutcome ParseSimOptions(int argc, const char* const* argv) {
  CLI::App cli{"quillop-sim: headless offline matches through the match engine, on a manual clock"};
  SimOptions o;
  std::string mode = "pvm", color, colors, names, dice, diceFile, human = "first";
  cli.add_option("--mode", mode,
                 "pvm (against the computer), offmulti (players sharing a device) or onmulti (devices at a "
                 "public table of --server)")
      ->check(CLI::IsMember({"pvm", "offmulti", "onmulti"}));
  cli.add_option("--server", o.server, "onmulti: the game server's address, e.g. http://127.0.0.1:4321");
  cli.add_option("--turn-seconds", o.turnSeconds, "onmulti: the devices' turn time")->check(CLI::Range(1.0, 600.0));
  cli.add_option("--response-seconds", o.responseSeconds, "onmulti: the devices' response time")
      ->check(CLI::Range(1.0, 600.0));
  cli.add_option("--speed", o.speed, "onmulti: game time may run this many times faster than real time")
      ->check(CLI::Range(1.0, 1000.0));
  cli.add_option("--match-timeout", o.matchTimeout, "onmulti: real seconds a match may take")
      ->check(CLI::Range(1.0, 86400.0));
  cli.add_option("--screenshots", o.screenshots,
                 "onmulti: save every device's screen early, midway and at the result of each match in this folder");
  CLI::Option* players = cli.add_option("--players", o.players, "number of seats")->check(CLI::IsMember({2, 3, 4}));
  cli.add_option("--color", color, "PvM: the human's colour")->check(CLI::IsMember({"R", "B", "G", "Y"}));
  cli.add_option("--colors", colors, "OffMulti: colour codes in entry order, comma-separated");
  cli.add_option("--names", names, "OffMulti: names in entry order, comma-separated");
  CLI::Option* diceOption = cli.add_option("--dice", dice, "forced die values, comma-separated; then the seeded die");
  cli.add_option("--dice-file", diceFile, "a file of forced die values")->excludes(diceOption);
  cli.add_option("--seed", o.seed, "seed of the die and of the random choices")->check(CLI::NonNegativeNumber);
  cli.add_option("--human", human, "which select button a human presses when offered a choice")
      ->check(CLI::IsMember({"first", "random"}));
  cli.add_option("--matches", o.matches, "matches to play")->check(CLI::PositiveNumber);
  cli.add_option("--dt", o.dt, "seconds per frame")->check(CLI::Range(1e-4, 1.0));
  cli.add_flag("--trace", o.trace, "print every step as one JSON object per line");

  ParseOutcome outcome;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    outcome.message = cli.help();
    return outcome;
  } catch (const CLI::ParseError& e) {
    outcome.exitCode = 2;
    outcome.message = e.what();
    return outcome;
  }
  o.mode = mode == "pvm" ? GameMode::PvM : mode == "offmulti" ? GameMode::OffMulti : GameMode::OnMulti;
  o.human = human == "random" ? SimulatedHuman::Choice::Random : SimulatedHuman::Choice::First;
  std::string problem;
  if (!diceFile.empty()) {
    constexpr std::uintmax_t kMaxDiceFile = 1 << 20;
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(diceFile, ec);
    const auto size = regular ? std::filesystem::file_size(diceFile, ec) : 0;
    std::ifstream in(diceFile, std::ios::binary);
    if (!regular || ec || !in) {
      problem = "--dice-file: cannot read \"" + diceFile + "\"";
    } else if (size > kMaxDiceFile) {
      problem = "--dice-file: \"" + diceFile + "\" is larger than " + std::to_string(kMaxDiceFile) + " bytes";
    } else {
      dice.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (problem.empty() && !dice.empty()) {
    std::string why;
    if (auto values = ParseDiceList(dice, &why)) o.dice = std::move(*values);
    else problem = (diceFile.empty() ? "--dice: " : "--dice-file: ") + why;
  }
  if (problem.empty()) problem = Complete(o, players->count() > 0, color, colors, names);
  if (!problem.empty()) {
    outcome.exitCode = 2;
    outcome.message = problem;
    return outcome;
  }
  outcome.options = std::move(o);
  return outcome;
}

}  // namespace qp::sim
