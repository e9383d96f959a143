// Seeded simulated matches over every offline mode, checked step by step against the rules written out
// independently here: every token on exactly one node (or flying back to spawn), no node listing a token
// twice, each move going where the roll takes it and never onto a block, captures exactly when a lone
// rival is hit off a safe square, passes only when nothing could move, sixes counted, finished seats
// skipped, and every match ending.
//
// QUILLOP_INVARIANT_MATCHES sets the matches per configuration (default 3) for a longer soak.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "MatchFixture.h"
#include "app/sim/SimRunner.h"

namespace qp {
namespace {

// Where a roll takes a token of `color` from `from`, square by square: out of spawn only with a six onto
// the next square, otherwise `dice` steps, turning at the own colour's BRANCH node. None past the end.
const Node* Destination(const Node* from, PlayerColor color, int dice) {
  // Covers two ordinary cases: a lost third six arrives as -1, and a token may have no current
  // node. Both mean that no move is possible.
  if (dice < 1 || !from) return nullptr;
  if (from->nType == NodeType::SPAWN) return dice == 6 ? from->nextNode.get() : nullptr;
  const Node* node = from;
  for (int i = 0; i < dice && node; ++i) {
    // The turn is taken when leaving the BRANCH node, not on reaching it. Two squares before its
    // own branch, a 4 goes one square, onto the branch, then Home 1 and Home 2. Other colours walk
    // straight on through nextNode.
    const bool turnHome = node->nType == NodeType::BRANCH && static_cast<int>(node->nColor) == ColorIndex(color);
    // Stepping on from the last node gives null and ends the loop, so a roll that is too high
    // yields no destination: one step from the end, a 2 is no move.
    node = turnHome ? node->branchNode.get() : node->nextNode.get();
  }
  return node;
}

bool Blocks(const Node& node, PlayerColor color) {
  // A lone rival is no block, it is captured. A safe square never blocks, however many tokens
  // stand there. Elsewhere two greens stop a red, but two reds do not.
  if (node.isSafe || node.currentTokens.size() < 2) return false;
  for (const auto& t : node.currentTokens) {
    if (t && t->GetTokenColor() != color) return true;
  }
  return false;
}

// Counts over all configurations. They decide nothing during a match; at the end they prove that
// the rarer rules came up at all.
struct Tally {
  int matches = 0, moves = 0, captures = 0, passes = 0, thirdSixes = 0, homeArrivals = 0, finishes = 0;
  int blockedLandings = 0, rollsAfterFinishing = 0;
};

// Follows the match as a sequence of events: a roll, then a pass or a move; within a move perhaps
// a capture and a finish, then the end of the move. What is expected is worked out when the move
// is announced and compared when it ends. The node lists and token positions are read live from
// the managers, so the checks depend on when each event is sent.
class RuleChecker : public MatchObserver {
 public:
  explicit RuleChecker(Tally& tally) : tally_(tally) {}
  std::string context;

  // One checker watches several matches in a row, so finished seats, counted sixes and the open
  // move must not leak from one into the next. The tally carries on.
  void OnMatchStart() override {
    finished_.clear();
    awaitingPlay_ = false;
    pending_ = {};
    sixes_ = 0;
    rollAfterFinishing_ = 0;
    ended_ = false;
    ++tally_.matches;
    CheckBoard("start");
  }

  void OnRoll(int turn, int value, bool repeat) override {
    SCOPED_TRACE(context);
    EXPECT_FALSE(ended_);
    EXPECT_FALSE(awaitingPlay_) << "a roll before the last one was played";
    EXPECT_EQ(turn, GameManager::reference->GetCurrentTurnID());
    EXPECT_TRUE((value >= 1 && value <= 6) || value == -1) << value;
    // The lost third six is reported as -1 and so gives no repeat. In a run of three, the values
    // are 6, 6, -1, and sixes_ stands at 2 when the last arrives.
    EXPECT_EQ(repeat, value == 6);
    if (value == -1) {
      EXPECT_EQ(sixes_, 2) << "only a third six is lost";
      ++tally_.thirdSixes;
    } else if (value == 6) {
      EXPECT_LT(sixes_, 2) << "a third six must be lost";
      ++sixes_;
    }
    // A finished seat may roll in one case only: its last token came home on a six, whose repeat
    // is still owed.
    if (finished_.count(turn)) {
      EXPECT_EQ(rollAfterFinishing_, turn) << "a finished seat rolled again";
      ++tally_.rollsAfterFinishing;
    }
    // Cleared by any roll, so the allowance covers exactly one. Turn IDs begin at 1, which leaves
    // 0 free to mean no seat.
    rollAfterFinishing_ = 0;
    awaitingPlay_ = true;
    roll_ = {turn, value};
    CheckBoard("roll");
  }

  void OnPass(int turn) override {
    SCOPED_TRACE(context);
    EXPECT_TRUE(awaitingPlay_);
    awaitingPlay_ = false;
    EXPECT_EQ(turn, roll_.turn);
    // A pass is right only if each token of the seat either has nowhere to go or would land on a
    // block. After a lost third six the value is -1, Destination gives null for all of them, and
    // the pass is accepted.
    for (const auto& token : Seat(turn).playerTokens) {
      const Node* to = Destination(token->GetCurrentNode(), token->GetTokenColor(), roll_.value);
      EXPECT_TRUE(!to || Blocks(*to, token->GetTokenColor()))
          << test::TokenName(*token) << " could have moved with " << roll_.value;
    }
    ++tally_.passes;
  }

  void OnMove(int turn, const TokenController& token, std::string_view from, std::string_view to, int dice) override {
    SCOPED_TRACE(context);
    EXPECT_TRUE(awaitingPlay_) << "a move without a roll";
    awaitingPlay_ = false;
    EXPECT_EQ(turn, roll_.turn);
    EXPECT_EQ(dice, roll_.value);
    EXPECT_EQ(token.GetPlayerTurnID(), turn) << "a seat moves only its own tokens";
    // The event must come before the token leaves its node: origin, destination and victim are all
    // read from the board as it stood before the move.
    const Node* origin = token.GetCurrentNode();
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->gameObject()->name(), from);
    const Node* expected = Destination(origin, token.GetTokenColor(), dice);
    ASSERT_NE(expected, nullptr) << test::TokenName(token) << " moved from " << from << " with " << dice;
    EXPECT_EQ(expected->gameObject()->name(), to);
    EXPECT_FALSE(Blocks(*expected, token.GetTokenColor())) << "landed on a block at " << to;
    // Other tokens of the seat that a block kept from this roll.
    for (const auto& other : Seat(turn).playerTokens) {
      const Node* d = Destination(other->GetCurrentNode(), other->GetTokenColor(), dice);
      if (d && Blocks(*d, other->GetTokenColor())) ++tally_.blockedLandings;
    }
    pending_ = {};
    pending_.mover = &token;
    pending_.destination = expected;
    // The victim has to be picked now, while the destination lists only the tokens already there;
    // once the mover joins them, the size is no longer 1. On a safe square, or beside a token of
    // its own colour, there is no victim.
    if (!expected->isSafe && expected->currentTokens.size() == 1 &&
        expected->currentTokens[0]->GetTokenColor() != token.GetTokenColor()) {
      pending_.victim = expected->currentTokens[0].get();
    }
    ++tally_.moves;
  }

  void OnCapture(const TokenController& token, std::string_view at, std::string_view spawn) override {
    SCOPED_TRACE(context);
    ASSERT_NE(pending_.mover, nullptr) << "a capture outside a move";
    // Compared by address, so capturing another token of the same colour would fail too.
    EXPECT_EQ(&token, pending_.victim) << test::TokenName(token) << " captured at " << at;
    EXPECT_EQ(at, pending_.destination->gameObject()->name());
    const Node* home = LudoBoardManager::reference->GetNodeByName(std::string(spawn));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->nType, NodeType::SPAWN);
    // The token must be sent to a spawn node of its own colour, not of the mover's.
    EXPECT_EQ(static_cast<int>(home->nColor), ColorIndex(token.GetTokenColor()));
    pending_.captured = true;
    ++tally_.captures;
  }

  void OnFinish(int turn) override {
    SCOPED_TRACE(context);
    EXPECT_TRUE(finished_.insert(turn).second) << "seat " << turn << " finished twice";
    ++tally_.finishes;
  }

  void OnEndTurn(int turn, bool again) override {
    SCOPED_TRACE(context);
    ASSERT_NE(pending_.mover, nullptr) << "the end of a move that never started";
    EXPECT_EQ(turn, roll_.turn);
    const Node& end = *pending_.destination;
    EXPECT_EQ(pending_.mover->GetCurrentNode(), &end) << "the mover stands on its destination";
    // The other half of the capture check: OnCapture rejects a wrong victim, this line notices a
    // capture that was due and never reported.
    EXPECT_EQ(pending_.captured, pending_.victim != nullptr);
    if (end.nType == NodeType::END) {
      ++tally_.homeArrivals;
      // Each colour has its own end node, so four tokens on it mean the seat is done. The finish
      // must have been reported before this event, as the set is read here.
      const bool done = end.currentTokens.size() == 4;
      EXPECT_EQ(again, !done) << "home gives another roll unless it was the last token";
      EXPECT_EQ(finished_.count(turn) > 0, done);
      if (done && roll_.value == 6) rollAfterFinishing_ = turn;  // the six's own repeat comes first
    } else {
      // A plain six arrives here with again false; its extra roll was already announced by OnRoll
      // as repeat.
      EXPECT_EQ(again, pending_.victim != nullptr) << "only a capture or a token home gives another roll";
    }
    // A roll won by a capture or by a token home starts the count afresh. After 6, 6 with a
    // capture on the second, another 6 is played and not lost.
    if (again) sixes_ = 0;
    pending_ = {};
    CheckBoard("endturn");
  }

  void OnTurn(int turn) override {
    SCOPED_TRACE(context);
    const int seats = GameManager::reference->numPlayers;
    int expected = roll_.turn;
    do {
      // Steps round seats numbered from 1. With four seats, after seat 3 and with seat 4 finished:
      // 3 % 4 + 1 = 4 is skipped, 4 % 4 + 1 = 1 is next. Coming back to the starting seat ends the
      // loop.
      expected = expected % seats + 1;
    } while (finished_.count(expected) && expected != roll_.turn);
    EXPECT_EQ(turn, expected) << "the next seat in play after " << roll_.turn;
    sixes_ = 0;
  }

  void OnResult(const MatchResult&) override {
    SCOPED_TRACE(context);
    const GameManager& match = *GameManager::reference;
    const int inPlay = match.numPlayers - static_cast<int>(finished_.size());
    if (match.GetCurrentGameMode() == GameMode::PvM) {
      // Against the computer the match also ends as soon as the human finishes, with other seats
      // still in play. Among several people it runs until one seat is left.
      EXPECT_TRUE(finished_.count(LudoBoardManager::reference->GetMyTurnID()) || inPlay == 1);
    } else {
      EXPECT_EQ(inPlay, 1);
    }
    ended_ = true;
  }

 private:
  struct Roll {
    int turn = 0;
    int value = 0;
  };
  // Plain pointers that own nothing, used from the announcement of a move to its end. A null mover
  // means no move is open, which is how a stray capture or end of move is caught.
  struct PendingMove {
    const TokenController* mover = nullptr;
    const Node* destination = nullptr;
    const TokenController* victim = nullptr;
    bool captured = false;
  };

  static PlayerSeat& Seat(int turn) {
    for (PlayerSeat* seat : LudoBoardManager::reference->Seats()) {
      if (seat->turnID == turn) return *seat;
    }
    // A reference has to be returned, so after recording the failure the first seat stands in and
    // the checker can carry on.
    ADD_FAILURE() << "no seat " << turn;
    return *LudoBoardManager::reference->Seats().front();
  }

  // Checks the link from both sides: first that each token a node lists names that node as its
  // own, then that each seat's token is listed exactly once. The second pass finds tokens that no
  // node lists, which the first cannot see.
  void CheckBoard(const char* when) {
    SCOPED_TRACE(context + " at " + when);
    const LudoBoardManager& board = *LudoBoardManager::reference;
    std::map<const TokenController*, int> listed;
    for (const Ref<Node>& node : board.allNodes) {
      std::set<const TokenController*> here;
      std::set<PlayerColor> colours;
      for (const auto& token : node->currentTokens) {
        ASSERT_TRUE(token) << "a destroyed token on " << node->gameObject()->name();
        EXPECT_TRUE(here.insert(token.get()).second) << node->gameObject()->name() << " lists a token twice";
        EXPECT_EQ(token->GetCurrentNode(), node.get()) << test::TokenName(*token);
        colours.insert(token->GetTokenColor());
        ++listed[token.get()];
      }
      if (!node->isSafe) {
        EXPECT_LE(colours.size(), 1u) << "two colours share " << node->gameObject()->name();
      }
    }
    for (PlayerSeat* seat : board.Seats()) {
      for (const auto& token : seat->playerTokens) {
        const int count = listed[token.get()];
        // A captured token in flight belongs to no node yet, and the end of the capturing move can
        // come during the flight.
        if (token->IsReturningToSpawn()) {
          EXPECT_EQ(count, 0) << test::TokenName(*token) << " flies back";
        } else {
          EXPECT_EQ(count, 1) << test::TokenName(*token) << " stands on " << count << " nodes";
        }
      }
    }
  }

  Tally& tally_;
  std::set<int> finished_;
  bool awaitingPlay_ = false;
  bool ended_ = false;
  Roll roll_;
  PendingMove pending_;
  int sixes_ = 0;
  int rollAfterFinishing_ = 0;
};

// One setup to simulate. color is the human's in PvM; colors holds the codes for OffMulti in
// player order. dt is the time step handed to the simulation.
struct Config {
  GameMode mode;
  int players;
  PlayerColor color;
  std::vector<std::string> colors;
  SimulatedHuman::Choice human;
  double dt;
};

// Goes into each failure message, with all that is needed to play the same configuration again.
std::string Describe(const Config& c, std::uint64_t seed) {
  std::ostringstream out;
  out << ModeName(c.mode) << " " << c.players << " seats";
  if (c.mode == GameMode::PvM) out << " as " << ColorName(c.color);
  for (const auto& code : c.colors) out << " " << code;
  out << (c.human == SimulatedHuman::Choice::Random ? " random" : " first") << " dt " << c.dt << " seed " << seed;
  return out.str();
}

TEST(MatchInvariantTest, SeededMatchesOfEveryModeKeepTheRulesAtEveryStep) {
  const char* env = std::getenv("QUILLOP_INVARIANT_MATCHES");
  // Unset means 3. Text that is no number reads as 0 and is raised to 1, so at least one match is
  // played.
  const int perConfig = env ? std::max(1, std::atoi(env)) : 3;
  using C = SimulatedHuman::Choice;
  const Config configs[] = {
      {GameMode::PvM, 2, PlayerColor::Red, {}, C::First, 0.1},
      {GameMode::PvM, 2, PlayerColor::Green, {}, C::Random, 1.0 / 30},
      {GameMode::PvM, 4, PlayerColor::Blue, {}, C::Random, 0.1},
      {GameMode::PvM, 4, PlayerColor::Yellow, {}, C::First, 0.1},
      {GameMode::OffMulti, 2, PlayerColor::Red, {"R", "G"}, C::Random, 0.1},
      {GameMode::OffMulti, 2, PlayerColor::Red, {"Y", "R"}, C::First, 0.1},
      {GameMode::OffMulti, 3, PlayerColor::Red, {"R", "G", "B"}, C::Random, 0.1},
      {GameMode::OffMulti, 4, PlayerColor::Red, {"G", "B", "R", "Y"}, C::Random, 0.1},
  };
  auto board = std::make_shared<const BoardDefinition>(test::ClassicBoard());
  Tally tally;
  // One seed for each configuration, 1 to 8, with the matches of a configuration played in
  // sequence by the same runner. By default that makes 24 matches.
  std::uint64_t seed = 1;
  for (const Config& c : configs) {
    // A new engine for each configuration; the board definition, which is const, and the tally are
    // what they share.
    test::TestEngine t;
    sim::SimOptions o;
    o.mode = c.mode;
    o.players = c.players;
    o.color = c.color;
    o.colors = c.colors;
    for (std::size_t i = 0; i < c.colors.size(); ++i) o.names.push_back("P" + std::to_string(i + 1));
    o.human = c.human;
    o.dt = c.dt;
    o.seed = seed;
    std::ostringstream trace;
    sim::SimRunner runner(t.engine(), board, o, trace);
    RuleChecker checker(tally);
    runner.SetWatcher(&checker);
    for (int m = 0; m < perConfig; ++m) {
      checker.context = Describe(c, seed) + " match " + std::to_string(m + 1);
      ASSERT_TRUE(runner.PlayMatch()) << checker.context << " did not end";
      // EXPECT failures inside the checker do not stop a match, so this is where the run is cut
      // short.
      if (HasFailure()) return;  // one broken match says enough
    }
    ++seed;
  }
  // The matches went through every rule the checks are about.
  EXPECT_GT(tally.captures, 0);
  EXPECT_GT(tally.thirdSixes, 0);
  EXPECT_GT(tally.blockedLandings, 0);
  EXPECT_GT(tally.homeArrivals, 0);
  // Needs matches in which more than one seat finishes, as those among three or four people do:
  // they go on until one seat is left.
  EXPECT_GT(tally.finishes, tally.matches);
  std::cout << "[ checked  ] " << tally.matches << " matches, " << tally.moves << " moves, " << tally.captures
            << " captures, " << tally.thirdSixes << " third sixes, " << tally.rollsAfterFinishing
            << " rolls after finishing\n";
}

}  // namespace
}  // namespace qp
