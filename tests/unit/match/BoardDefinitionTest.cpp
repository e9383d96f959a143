// The board file: the classic board's layout, and the refusal of a file that breaks a board rule, naming
// the first broken rule.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "MatchFixture.h"
#include "match/BoardDefinition.h"
#include "support/TempDir.h"

namespace qp {
namespace {

using test::ClassicBoard;

// Walks from `from` as a token of `color` would, one square per step.
std::string Walk(const BoardDefinition& board, const std::string& from, PlayerColor color, int steps) {
  // A null node ends the walk early, and the result is then an empty string. That is how the tests
  // recognise a walk that has run off the board.
  const NodeSpec* n = board.Find(from);
  for (int i = 0; i < steps && n; ++i) {
    // A token turns off only at a branch of its own colour; at any other branch it follows next
    // like everyone else. The colour of the node and the index of the player are compared as
    // integers, so their numbering has to agree.
    const bool own = n->type == NodeType::BRANCH && static_cast<int>(n->color) == ColorIndex(color);
    const std::string& next = own ? n->branch : n->next;
    n = next.empty() ? nullptr : board.Find(next);
  }
  return n ? n->name : "";
}

TEST(ClassicBoardTest, HasTheRingHomeColumnsAndSpawnsOfTheDesign) {
  const BoardDefinition& board = ClassicBoard();
  // 52 ring squares, four colours with five home squares and an END node each (24), and 16 spawns
  // make 92 nodes.
  ASSERT_EQ(board.nodes.size(), 52u + 4 * 6 + 16);
  // What differs between the colours. The entry squares lie 13 apart on the ring, and each branch
  // is two squares before its colour's entry: Ring11 for Blue's Ring13, and Ring50 for Red's
  // Ring00, counted backwards round the 52 squares.
  struct Colour {
    PlayerColor color;
    const char* entry;
    const char* branch;
    float rotation;
  };
  for (auto [color, entry, branch, rotation] : {Colour{PlayerColor::Red, "Ring00", "Ring50", 0},
                                                 Colour{PlayerColor::Blue, "Ring13", "Ring11", 270},
                                                 Colour{PlayerColor::Yellow, "Ring26", "Ring24", 180},
                                                 Colour{PlayerColor::Green, "Ring39", "Ring37", 90}}) {
    const std::string c = ColorCode(color);
    SCOPED_TRACE(c);
    // startRotations and startNodes are indexed by ColorIndex and not by the order of the list
    // above, in which Yellow comes before Green.
    const auto i = static_cast<std::size_t>(ColorIndex(color));
    EXPECT_EQ(board.startRotations[i], rotation);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(board.startNodes[i][static_cast<std::size_t>(s)], "Spawn" + c + std::to_string(s));
      EXPECT_EQ(board.Find("Spawn" + c + std::to_string(s))->next, entry);
    }
    EXPECT_TRUE(board.Find(entry)->safe) << "entry squares are safe";
    EXPECT_EQ(board.Find(branch)->type, NodeType::BRANCH);
    EXPECT_EQ(board.Find(branch)->branch, "Home" + c + "1");
    // Fifty steps lead almost round the ring. For Blue, 13 + 50 = 63, which is 11 after taking off
    // 52, so the walk ends on Ring11.
    EXPECT_EQ(Walk(board, entry, color, 50), branch);
    EXPECT_EQ(Walk(board, entry, color, 55), "Home" + c + "5");
    EXPECT_EQ(Walk(board, entry, color, 56), "End" + c) << "56 squares from the entry square to the END node";
    // The END node has no next, so one step more leaves the board and gives the empty name.
    EXPECT_EQ(Walk(board, entry, color, 57), "");
  }
  int safe = 0;
  // Adds each flag as 0 or 1. The four entry squares and the four stars already make 8, so the
  // total also rules out a safe square anywhere else.
  for (const NodeSpec& n : board.nodes) safe += n.safe;
  EXPECT_EQ(safe, 8);
  // Each star lies eight squares after an entry square: 0 + 8, 13 + 8, 26 + 8 and 39 + 8.
  for (const char* star : {"Ring08", "Ring21", "Ring34", "Ring47"}) EXPECT_TRUE(board.Find(star)->safe) << star;
  // Other colours pass a branch by: Blue goes on round the ring at Red's branch.
  EXPECT_EQ(Walk(board, "Ring50", PlayerColor::Blue, 1), "Ring51");
}

TEST(ClassicBoardTest, SquaresLieOnTheGridCentredOnTheOrigin) {
  const BoardDefinition& board = ClassicBoard();
  const Vector3 entry = board.WorldPosition(*board.Find("Ring00"));
  EXPECT_EQ(entry, (Vector3{-1, 0, -6}));
  for (const NodeSpec& n : board.nodes) {
    const Vector3 p = board.WorldPosition(n);
    // Squares are one unit apart, so centres from -7 to 7 leave room for 15 columns and 15 rows
    // around the origin.
    EXPECT_LE(std::fabs(p.x), 7.0f) << n.name;
    EXPECT_LE(std::fabs(p.z), 7.0f) << n.name;
  }
  // Consecutive squares of the ring are neighbours: one square apart, or diagonal where the ring turns
  // round the inner corner of an arm (four times).
  int diagonals = 0;
  for (const NodeSpec& n : board.nodes) {
    // Leaves out the spawns, home columns and END nodes. A branch is measured to its next node and
    // not to its home column, so the distances follow the closed ring.
    if (n.type != NodeType::NORMAL && n.type != NodeType::BRANCH) continue;
    const float d = Vector3::Distance(board.WorldPosition(n), board.WorldPosition(*board.Find(n.next)));
    // A diagonal neighbour is the square root of 2 away, about 1.414. Every other pair has to be
    // exactly one unit apart, so a gap in the ring fails with the name of its square.
    if (std::fabs(d - std::sqrt(2.0f)) < 1e-4f) ++diagonals;
    else EXPECT_FLOAT_EQ(d, 1.0f) << n.name;
  }
  EXPECT_EQ(diagonals, 4);
}

// ---- refusals ----

using json = nlohmann::json;

struct BadBoard {
  const char* what;
  // Changes the board passed to it in place, so it must be given a copy.
  std::function<void(json&)> breakIt;
  const char* expected;  // a fragment of the error
};

// Returns a reference into the given board, so that an assignment to the result changes that
// board. A name that is not found throws, because a mistyped case would otherwise leave the board
// whole.
json& NodeOf(json& root, const std::string& name) {
  for (json& n : root["nodes"]) {
    if (n["name"] == name) return n;
  }
  throw std::runtime_error("no node " + name);
}

TEST(BoardFileTest, RefusesABoardThatBreaksARuleAndNamesTheFirstBrokenOne) {
  // Each case damages one spot, and the expected text is only a piece of the message. A change may
  // break several rules, so the text also fixes which of them is reported first.
  const BadBoard cases[] = {
      {"duplicate name", [](json& b) { NodeOf(b, "Ring03")["name"] = "Ring02"; }, "duplicate node name \"Ring02\""},
      {"open ring", [](json& b) { NodeOf(b, "Ring07").erase("next"); }, "the ring is open: \"Ring07\" has no next node"},
      {"ring leaves into a home column", [](json& b) { NodeOf(b, "Ring07")["next"] = "HomeR1"; },
       "the ring is open: \"Ring07\" leads to HOME node \"HomeR1\""},
      {"ring runs into itself", [](json& b) { NodeOf(b, "Ring07")["next"] = "Ring03"; },
       "the ring does not close: it runs back into \"Ring03\""},
      {"home column short of its END", [](json& b) { NodeOf(b, "HomeB2")["next"] = "Ring05"; },
       "the home column of B does not reach its END node: \"Ring05\" follows it"},
      {"home column stops", [](json& b) { NodeOf(b, "HomeB2").erase("next"); },
       "the home column of B does not reach its END node: it stops at \"HomeB2\""},
      {"NORMAL node with a colour", [](json& b) { NodeOf(b, "Ring05")["color"] = "G"; },
       "NORMAL node \"Ring05\" has a colour"},
      {"branch on a NORMAL node", [](json& b) { NodeOf(b, "Ring05")["branch"] = "HomeR1"; },
       "NORMAL node \"Ring05\" has a branch node; only BRANCH nodes have one"},
      {"END node with a next", [](json& b) { NodeOf(b, "EndY")["next"] = "Ring01"; }, "END node \"EndY\" has a next node"},
      {"link to nowhere", [](json& b) { NodeOf(b, "Ring09")["next"] = "Ring99"; },
       "node \"Ring09\": next node \"Ring99\" does not exist"},
      {"two branches of a colour", [](json& b) {
         // Type, colour and branch are set together. With only some of them Ring05 would be an
         // incomplete branch, and another rule could be reported before the second Red branch.
         NodeOf(b, "Ring05")["type"] = "BRANCH";
         NodeOf(b, "Ring05")["color"] = "R";
         NodeOf(b, "Ring05")["branch"] = "HomeR1";
       }, "two BRANCH nodes of colour R"},
      {"spawn elsewhere", [](json& b) { NodeOf(b, "SpawnG2")["next"] = "Ring01"; },
       "the SPAWN nodes of G lead to different entry squares"},
      {"spawn not listed", [](json& b) { b["startNodes"]["R"][3] = "SpawnR2"; }, "\"SpawnR2\" is listed twice"},
      {"bad type", [](json& b) { NodeOf(b, "Ring05")["type"] = "BRIDGE"; }, "node 5 (\"Ring05\"): unknown type \"BRIDGE\""},
      {"missing grid", [](json& b) { NodeOf(b, "Ring05").erase("grid"); }, "\"grid\" must be [column, row]"},
      {"no start angles", [](json& b) { b.erase("startRotations"); }, "\"startRotations\" must be an object"},
  };
  const json good = json::parse(test::FixtureBoard{}.Json());
  for (const BadBoard& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case works on its own copy, so the damage of earlier cases does not add up and hide the
    // rule being tested.
    json broken = good;
    c.breakIt(broken);
    std::string error;
    EXPECT_FALSE(ParseBoard(broken.dump(), &error, "board.json").has_value());
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file's label.
    EXPECT_EQ(error.rfind("board.json: ", 0), 0u) << error;
  }
  std::string error;
  // The undamaged board must pass after the same trip through dump. If it did not, the refusals
  // above could have come from the source board and not from the changes.
  EXPECT_TRUE(ParseBoard(good.dump(), &error).has_value()) << error;
}

TEST(BoardFileTest, UnreadableOrMalformedFilesGetAClearMessage) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(LoadBoardFile(dir.path() / "missing.json", &error));
  EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos) << error;
  // In turn: an empty file, JSON that is cut off, a list where an object belongs, a grid size that
  // is text, and a negative one.
  for (const char* text : {"", "{", "[1, 2]", "{\"gridSize\": \"big\"}", "{\"gridSize\": -3}"}) {
    SCOPED_TRACE(text);
    const auto file = dir.path() / "board.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the file is loaded. Opening it also empties the file left by the previous case.
    std::ofstream(file) << text;
    EXPECT_FALSE(LoadBoardFile(file, &error));
    EXPECT_NE(error.find("board.json: "), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qp
