// quillop-sim: its command line, the trace it prints (members and their order are fixed), a seed that
// replays a match exactly, and the exit status of the program itself.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

#include "MatchFixture.h"
#include "app/sim/SimOptions.h"
#include "app/sim/SimRunner.h"
#include "support/TempDir.h"

namespace qp {
namespace {

using sim::ParseSimOptions;
using sim::SimOptions;

// Builds the argument array a program would get, with its name in front. The name goes in before
// the pointers are collected, because inserting moves the strings. The pointers refer to this
// function's own copy of the arguments, which lives until the parser has returned. The array has
// no closing null, so the parser must go by the count.
sim::ParseOutcome Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "quillop-sim");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseSimOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(SimOptionsTest, ABadOptionOrValueIsRefusedWithStatusTwo) {
  // A row pairs arguments with a piece of the expected message. Some values are wrong in
  // themselves, while others just clash with the rest: three players are refused here because the
  // mode defaults to pvm, though offmulti accepts three in the next test.
  struct Case {
    std::vector<std::string> args;
    const char* message;  // a fragment
  } cases[] = {
      {{"--mode", "online"}, "--mode"},
      {{"--players", "5"}, "--players"},
      {{"--players", "3"}, "--mode pvm is played by 2 or 4 players"},
      {{"--color", "P"}, "--color"},
      {{"--mode", "offmulti", "--color", "R"}, "--color is for --mode pvm"},
      {{"--colors", "R,B"}, "--colors and --names are for --mode offmulti"},
      {{"--mode", "offmulti", "--colors", "R,R"}, "\"R\" is given twice"},
      {{"--mode", "offmulti", "--colors", "R,Q"}, "\"Q\" is not one of R, B, G, Y"},
      {{"--mode", "offmulti", "--colors", "R,B,G", "--players", "2"}, "lists 3 colours for 2 players"},
      {{"--mode", "offmulti", "--colors", "R,B,G,Y,R"}, "needs 2 to 4 colours"},
      {{"--mode", "offmulti", "--names", "Ann"}, "lists 1 names for 2 players"},
      {{"--dice", "6,7"}, "--dice: die value \"7\" is not 1 to 6"},
      {{"--dice", "6,x"}, "is not 1 to 6"},
      {{"--dice-file", "/nonexistent/dice.txt"}, "--dice-file: cannot read"},
      {{"--dice", "6", "--dice-file", "f"}, "excludes"},
      {{"--seed", "-3"}, "--seed"},
      {{"--human", "last"}, "--human"},
      {{"--matches", "0"}, "--matches"},
      {{"--dt", "0"}, "--dt"},
      {{"--dt", "fast"}, "--dt"},
      {{"--turbo"}, "--turbo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    sim::ParseOutcome outcome = Parse(c.args);
    // A refusal leaves the options empty, so a caller can't start a match from half-read
    // arguments.
    EXPECT_FALSE(outcome.options);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
    // The message carries no line break of its own. The program test at the end counts exactly one
    // in the error output.
    EXPECT_EQ(outcome.message.find('\n'), std::string::npos) << "one line";
  }
}

TEST(SimOptionsTest, OptionsDescribeTheMatches) {
  test::TempDir dir;
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // parser opens it. Its text mixes a space, a line break and a comma as separators and must read
  // as 6, 6, 3, 1.
  std::ofstream(dir.path() / "dice.txt") << "6 6\n3,1\n";
  auto outcome = Parse({"--mode", "offmulti", "--colors", "G,R,Y", "--names", "Gil,Ann,Yui", "--dice-file",
                        (dir.path() / "dice.txt").string(), "--seed", "99", "--human", "random", "--matches", "12",
                        "--dt", "0.05", "--trace"});
  ASSERT_TRUE(outcome.options) << outcome.message;
  const SimOptions& o = *outcome.options;
  EXPECT_EQ(o.mode, GameMode::OffMulti);
  // No player count was given: the three colours set it.
  EXPECT_EQ(o.players, 3);
  EXPECT_EQ(o.colors, (std::vector<std::string>{"G", "R", "Y"}));
  EXPECT_EQ(o.names, (std::vector<std::string>{"Gil", "Ann", "Yui"}));
  EXPECT_EQ(o.dice, (std::vector<int>{6, 6, 3, 1}));
  EXPECT_EQ(o.seed, 99u);
  EXPECT_EQ(o.human, SimulatedHuman::Choice::Random);
  EXPECT_EQ(o.matches, 12);
  EXPECT_DOUBLE_EQ(o.dt, 0.05);
  EXPECT_TRUE(o.trace);

  // With just a player count, the colours and names are filled in, the colours in the order R, B,
  // G, Y.
  auto defaults = Parse({"--mode", "offmulti", "--players", "4"});
  ASSERT_TRUE(defaults.options);
  EXPECT_EQ(defaults.options->colors, (std::vector<std::string>{"R", "B", "G", "Y"}));
  EXPECT_EQ(defaults.options->names.back(), "Player 4") << "as the set-up panel names empty rows";
  auto pvm = Parse({"--players", "4", "--color", "Y"});
  ASSERT_TRUE(pvm.options);
  EXPECT_EQ(pvm.options->color, PlayerColor::Yellow);
  EXPECT_DOUBLE_EQ(pvm.options->dt, 1.0 / 30.0);
  // Help also returns no options, like an error, but with status 0. A caller has to read the exit
  // code to tell the two apart.
  auto help = Parse({"--help"});
  EXPECT_FALSE(help.options);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.message.find("--dice-file"), std::string::npos);
}

// ---- the trace ----

class TraceTest : public ::testing::Test {
 protected:
  // Plays the matches in the fixture's engine and returns the trace split into lines, without
  // their line breaks. A closing line break adds no empty entry, so the last entry is the summary.
  // The options are taken by value, so a test can use the same set for several runs.
  std::vector<std::string> Run(SimOptions options) {
    std::ostringstream out, err;
    auto board = std::make_shared<const BoardDefinition>(test::ClassicBoard());
    sim::SimRunner runner(t.engine(), board, std::move(options), out);
    EXPECT_EQ(runner.Run(err), 0) << err.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The ordered JSON type keeps members as they stand in the text. The plain type sorts them by
  // name and would hide a change of order.
  static std::vector<std::string> Keys(const std::string& line) {
    std::vector<std::string> keys;
    const auto object = nlohmann::ordered_json::parse(line);
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
  }
  // The engine is shared by the runs of one test, so a test that compares two runs has to restart
  // it in between.
  test::TestEngine t;
};

TEST_F(TraceTest, TheFirstStepsOfAForcedMatchReadExactly) {
  SimOptions o;
  o.trace = true;
  // The dice are used in order whoever is rolling. Turn 1 takes the 3 and can't move, turn 2 takes
  // the 6 and leaves its spawn, and the same turn then takes the 2.
  o.dice = {3, 6, 2};
  const auto lines = Run(o);
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0],
            R"({"ev":"start","mode":"PvM","seats":[{"turn":1,"name":"YOU","color":"R","type":"Human"},)"
            R"({"turn":2,"name":"MOBILE","color":"Y","type":"AI"}]})");
  EXPECT_EQ(lines[1], R"({"ev":"achievement","id":"achievement_first_game"})");
  EXPECT_EQ(lines[2], R"({"ev":"roll","turn":1,"value":3,"repeat":false})");
  EXPECT_EQ(lines[3], R"({"ev":"pass","turn":1})");
  EXPECT_EQ(lines[4], R"({"ev":"turn","turn":2})");
  EXPECT_EQ(lines[5], R"({"ev":"roll","turn":2,"value":6,"repeat":true})");
  EXPECT_EQ(lines[6], R"({"ev":"move","turn":2,"color":"Y","token":0,"from":"SpawnY0","to":"Ring26","dice":6})");
  // The event says again:false even though the six gives another roll. That roll is announced by
  // repeat:true in the roll event instead.
  EXPECT_EQ(lines[7], R"({"ev":"endturn","turn":2,"again":false})");
  EXPECT_EQ(lines[8], R"({"ev":"roll","turn":2,"value":2,"repeat":false})") << "the six gave another roll";
}

TEST_F(TraceTest, EveryEventKeepsItsMembersInTheFixedOrder) {
  // The members each event must have, in order. An event missing from this table fails the test,
  // and so does an entry of the table that no line shows.
  const std::map<std::string, std::vector<std::string>> members = {
      {"start", {"ev", "mode", "seats"}},
      {"roll", {"ev", "turn", "value", "repeat"}},
      {"pass", {"ev", "turn"}},
      {"move", {"ev", "turn", "color", "token", "from", "to", "dice"}},
      {"capture", {"ev", "color", "token", "at", "spawn"}},
      {"finish", {"ev", "turn"}},
      {"endturn", {"ev", "turn", "again"}},
      {"turn", {"ev", "turn"}},
      {"achievement", {"ev", "id"}},
      {"result", {"ev", "header", "body", "names", "didWin", "record"}},
      {"summary", {"ev", "matches", "rolls", "cpuSeconds", "matchesPerSecond"}},
  };
  SimOptions o;
  o.trace = true;
  o.mode = GameMode::OffMulti;
  o.players = 4;
  // The colours are deliberately not in seat order, which the check of the second seat below
  // relies on.
  o.colors = {"Y", "R", "G", "B"};
  o.names = {"Yui", "Ann", "Gil", "Bea"};
  o.matches = 2;
  o.dt = 0.1;
  const auto lines = Run(o);
  std::map<std::string, int> seen;
  int rolls = 0;
  for (const std::string& line : lines) {
    const auto j = nlohmann::ordered_json::parse(line);
    const std::string ev = j["ev"];
    ASSERT_TRUE(members.count(ev)) << line;
    EXPECT_EQ(Keys(line), members.at(ev)) << line;
    ++seen[ev];
    // The comparison adds 1 for a roll and 0 otherwise. The total is compared with the summary's
    // own count over both matches.
    rolls += ev == "roll";
    if (ev == "start") {
      // Ann with R is second in the options, but the second seat is Gil with G. Seats follow their
      // own colour order, and a name stays with its colour.
      EXPECT_EQ(j["seats"][1].dump(), R"({"turn":2,"name":"Gil","color":"G","type":"Human"})");
    }
    if (ev == "result") {
      EXPECT_EQ(j["header"], "Game Over");
      EXPECT_TRUE(j["body"].is_null());
      EXPECT_EQ(j["names"].size(), 4u);
      EXPECT_TRUE(j["record"].is_null()) << "only a match against the computer is recorded";
    }
  }
  // Looking up an event that was not seen yields 0, so it fails here by name.
  for (const auto& [ev, keys] : members) EXPECT_GT(seen[ev], 0) << ev << " never happened";
  EXPECT_EQ(seen["start"], 2);
  // With four players a match is over once three are home, as the last place is then settled: 2 *
  // 3 = 6.
  EXPECT_EQ(seen["finish"], 6) << "three finishers a match";
  const auto summary = nlohmann::json::parse(lines.back());
  EXPECT_EQ(summary["matches"], 2);
  EXPECT_EQ(summary["rolls"], rolls);
  EXPECT_GT(summary["cpuSeconds"].get<double>(), 0);
}

TEST_F(TraceTest, AMatchAgainstTheComputerEndsWithItsRecord) {
  SimOptions o;
  o.trace = true;
  o.players = 4;
  o.color = PlayerColor::Green;
  o.human = SimulatedHuman::Choice::Random;
  const auto lines = Run(o);
  ASSERT_GE(lines.size(), 2u);
  // The result is the last line but one, just before the summary.
  const auto result = nlohmann::ordered_json::parse(lines[lines.size() - 2]);
  ASSERT_EQ(result["ev"], "result");
  // The test doesn't fix who wins. It reads the outcome and then checks that the header, record
  // and names agree with it.
  const bool won = result["didWin"];
  EXPECT_EQ(result["header"], won ? "Congratulations !" : "You Lost");
  EXPECT_EQ(result["record"].dump(), won ? R"({"game_status":"W","bet_coins":"100"})" : R"({"game_status":"L","bet_coins":"0"})");
  const std::vector<std::string> names = result["names"];
  if (won) {
    EXPECT_EQ(names, std::vector<std::string>{"YOU"});
  } else {
    ASSERT_FALSE(names.empty());
    EXPECT_NE(names.front(), "YOU") << "a computer finished first";
    // The bound leaves out the last name: the human may stand there, having come home after the
    // computers and so ended the match, but nowhere earlier.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) EXPECT_NE(names[i], "YOU") << "the match ends when the human is home";
  }
}

TEST_F(TraceTest, TheSeedReplaysTheWholeMatch) {
  SimOptions o;
  o.trace = true;
  o.players = 4;
  o.seed = 2024;
  o.human = SimulatedHuman::Choice::Random;
  o.dt = 0.1;
  auto first = Run(o);
  t.Restart();
  t->prefs().DeleteAll();  // a fresh device again, so the first-game achievement shows again
  auto second = Run(o);
  // Removing the last element of an empty list is undefined, so an empty trace stops the test
  // here.
  ASSERT_FALSE(first.empty());
  first.pop_back();  // the summary's CPU time differs
  second.pop_back();
  EXPECT_EQ(first, second);
  t.Restart();
  t->prefs().DeleteAll();
  // Another seed must give another trace. Without this, a program that ignored the seed would pass
  // the comparison above.
  o.seed = 2025;
  auto other = Run(o);
  other.pop_back();
  EXPECT_NE(first, other);
}

// ---- the program ----

struct Exit {
  // The exit code, or -1 when the program could not be started or did not exit normally.
  int status;
  std::string out, err;
};

// Runs the real program through the shell and gathers its status and both outputs. The pipe
// carries standard output alone, so standard error goes to a file in a temporary folder that lasts
// until this function returns. The arguments are pasted in unquoted, and the shell splits them at
// spaces.
Exit RunSim(const std::string& args) {
  test::TempDir dir;
  const auto errFile = dir.path() / "err.txt";
  const std::string command = std::string(QUILLOP_SIM_EXE) + " " + args + " 2>" + errFile.string();
  Exit result{};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "", "popen failed"};
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.out.append(buffer, n);
  // Waits for the program to end, so the error file is complete when it is read below. The value
  // is a packed wait status and not the exit code: on Linux an exit code of 2 arrives as 512,
  // hence the macros.
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile);
  std::ostringstream err;
  err << in.rdbuf();
  result.err = err.str();
  return result;
}

TEST(SimProgramTest, PrintsOnlyTheSummaryOrAOneLineErrorWithStatusTwo) {
  const Exit bad = RunSim("--players 5");
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(bad.out.empty());
  // Searching backwards from position 0 can match just at the very start, which makes this a test
  // for a prefix.
  EXPECT_EQ(bad.err.rfind("quillop-sim: ", 0), 0u) << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;

  const Exit good = RunSim("--mode offmulti --players 2 --dt 0.1 --seed 5");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(std::count(good.out.begin(), good.out.end(), '\n'), 1) << good.out;
  // The prefix stops before the number of rolls, so the test depends neither on that number nor on
  // the CPU time after it.
  EXPECT_EQ(good.out.rfind(R"({"ev":"summary","matches":1,"rolls":)", 0), 0u) << good.out;
}

}  // namespace
}  // namespace qp
