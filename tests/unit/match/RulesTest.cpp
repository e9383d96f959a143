// The rules of the squares, the tokens, the die and the seats, played through the real components of the
// gameplay scene on the manual clock.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "engine/ui/EventSystem.h"
#include "match/Achievements.h"
#include "match/GameplayHUDManager.h"
#include "shell/Theme.h"

namespace qp {
namespace {

using test::MatchFixture;

// Checks single rules by setting up a position and letting the running scene act on it. Place and
// SendHome stand tokens without running a rule, ForceDice queues die values, and PressDie starts a
// roll whose effects are read from the step log, the nodes and the tokens. Queued values are used
// in rolling order by whichever seat rolls, the computer included, so a list of values often spans
// several seats. Other tests call node, token or computer methods directly to leave out the die.
// Timed checks allow some multiples of kFrame, since events can only fall on whole frames.
constexpr double kFrame = 1.0 / 30.0;

class RulesTest : public MatchFixture {};

// ---- squares ----

TEST_F(RulesTest, TokensSpreadOverASquareAsTheyArriveAndLeave) {
  StartPvM(2, PlayerColor::Red);
  Node* square = NodeNamed("Ring05");
  const Vector3 c = square->transform()->position();
  // Used here as the distance from the square's centre along both x and z, so `at` describes
  // corners of a small square around it.
  const float p = square->positionPercent;
  auto at = [&](float dx, float dz) { return c + Vector3{dx, 0, dz}; };
  struct Arrival {
    std::vector<Vector3> before;  // where the tokens already there stand after making room
    Vector3 spot;                 // where the arriving one goes
  };
  // Row k is the layout when k tokens already stand there. The second arrival pushes the first to
  // one corner and takes the opposite one; the third takes the centre; the fourth makes the others
  // shift to three corners and fills the last.
  const Arrival arrivals[] = {
      {{}, at(0, 0)},
      {{at(-p, -p)}, at(p, p)},
      {{at(-p, -p), at(p, p)}, at(0, 0)},
      {{at(-p, p), at(-p, -p), at(p, p)}, at(p, -p)},
      {{at(-p, p), at(-p, -p), at(p, p), at(p, -p)}, at(0, 0)},
  };
  std::vector<TokenController*> tokens;
  for (int i = 0; i < 4; ++i) tokens.push_back(Token(PlayerColor::Red, i));
  // Red has only four tokens, so the fifth arrival has to be another colour.
  tokens.push_back(Token(PlayerColor::Yellow, 0));
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE("arrival " + std::to_string(k + 1));
    TokenController* token = tokens[k];
    token->GetCurrentNode()->RemoveToken(token);
    // This call both moves the tokens already standing there and returns the newcomer's spot. It
    // must come before AddToken, while the square still counts only the k earlier tokens.
    const Vector3 spot = square->GetPlacementPosition();
    for (std::size_t i = 0; i < k; ++i) EXPECT_EQ(tokens[i]->transform()->position(), arrivals[k].before[i]) << i;
    EXPECT_EQ(spot, arrivals[k].spot);
    token->transform()->SetPosition(spot);
    if (k < 4) square->AddToken(token);  // the fifth would capture; only its spot matters here
  }
  // Leaving: the tokens left are spread again (first, second, third as they arrived).
  square->RemoveToken(tokens[0]);
  // Three tokens left after a departure stand on three corners, unlike three that have just
  // arrived, where the last one is in the centre.
  EXPECT_EQ(tokens[1]->transform()->position(), at(-p, p));
  EXPECT_EQ(tokens[2]->transform()->position(), at(-p, -p));
  EXPECT_EQ(tokens[3]->transform()->position(), at(p, p));
  square->RemoveToken(tokens[1]);
  EXPECT_EQ(tokens[2]->transform()->position(), at(-p, -p));
  EXPECT_EQ(tokens[3]->transform()->position(), at(p, p));
  square->RemoveToken(tokens[2]);
  // A token left alone goes back to the exact centre.
  EXPECT_EQ(tokens[3]->transform()->position(), at(0, 0));
}

// Red's mover stays on Ring03 throughout, so a roll n aims at Ring(03 + n), and the four cases
// differ only in who stands on the target.
TEST_F(RulesTest, TwoTokensOfAColourBlockAnOrdinarySquareButNotASafeOne) {
  StartPvM(2, PlayerColor::Red);
  Place(Token(PlayerColor::Yellow, 0), "Ring05");
  Place(Token(PlayerColor::Yellow, 1), "Ring05");
  Place(Token(PlayerColor::Yellow, 2), "Ring08");  // safe
  Place(Token(PlayerColor::Yellow, 3), "Ring08");
  Place(Token(PlayerColor::Red, 1), "Ring07");
  Place(Token(PlayerColor::Red, 2), "Ring07");
  TokenController* mover = Token(PlayerColor::Red, 0);
  Place(mover, "Ring03");
  struct Case {
    int roll;
    bool possible;
    const char* target;
  } cases[] = {
      {2, false, ""},         // onto the Yellow block on Ring05
      {3, true, "Ring06"},    // passing over the block is allowed
      {4, true, "Ring07"},    // onto its own colour's pair
      {5, true, "Ring08"},    // a safe square holds any colours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    // Cleared so that a target left by an earlier case cannot pass for this one's.
    mover->targetNode = nullptr;
    EXPECT_EQ(mover->CalculateMovePossible(c.roll), c.possible);
    if (c.possible) {
      EXPECT_EQ(mover->targetNode->gameObject()->name(), c.target);
    }
  }
  EXPECT_FALSE(NodeNamed("Ring05")->WillReplaceToken(mover)) << "two tokens are a block, not a capture";
  Place(Token(PlayerColor::Yellow, 1), "Ring10");
  // With one Yellow token moved away, the other on Ring05 stands alone and can be captured. The
  // answer depends on the square's tokens and kind, not on whether the mover could reach it.
  EXPECT_TRUE(NodeNamed("Ring05")->WillReplaceToken(mover));
  EXPECT_FALSE(NodeNamed("Ring07")->WillReplaceToken(mover)) << "own colour";
  Place(Token(PlayerColor::Yellow, 2), "Ring09");
  EXPECT_FALSE(NodeNamed("Ring08")->WillReplaceToken(mover)) << "a lone rival on a safe square stays";
}

// Walks from given squares with given rolls. On Ring48 a 4 takes Red into its home column, while
// Blue passes Ring51 and wraps to Ring00. From HomeR3 a 3 is exact and ends on EndR; a 4 or 6
// overshoots and is no move. A roll of -1, the value logged for a lost third six, moves nothing
// either.
TEST_F(RulesTest, AWalkTurnsIntoTheOwnHomeColumnAndEndsOnlyByTheExactRoll) {
  StartOffMulti({"Ann", "Bob"}, {"R", "B"});
  TokenController* red = Token(PlayerColor::Red, 0);
  TokenController* blue = Token(PlayerColor::Blue, 0);
  struct Case {
    TokenController* token;
    const char* from;
    int roll;
    const char* target;  // empty: no move
  } cases[] = {
      {red, "SpawnR0", 5, ""},        {red, "SpawnR0", 6, "Ring00"},  {red, "Ring48", 4, "HomeR2"},
      {blue, "Ring48", 4, "Ring00"},  {blue, "Ring09", 3, "HomeB1"},  {red, "HomeR3", 1, "HomeR4"},
      {red, "HomeR3", 2, "HomeR5"},   {red, "HomeR3", 3, "EndR"},     {red, "HomeR3", 4, ""},
      {red, "HomeR3", 6, ""},         {red, "EndR", 1, ""},           {red, "Ring20", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " + " + std::to_string(c.roll));
    Place(c.token, c.from);
    c.token->targetNode = nullptr;
    const bool possible = c.token->CalculateMovePossible(c.roll);
    EXPECT_EQ(possible, *c.target != '\0');
    if (possible) {
      EXPECT_EQ(c.token->targetNode->gameObject()->name(), c.target);
    }
  }
}

// AddToken on the end node is what reports the finish, so no roll or turn is needed. The first
// three arrivals must stay silent, and the fourth reports Blue's turn ID, 2. With three seats, one
// finisher does not end the match.
TEST_F(RulesTest, EndNodeReportsTheFinishOnceAtTheFourthArrival) {
  StartOffMulti({"Ann", "Bob", "Cy"}, {"R", "B", "G"});
  Node* end = NodeNamed("EndB");
  for (int i = 0; i < 4; ++i) {
    TokenController* token = Token(PlayerColor::Blue, i);
    // Taken off its old node first, so that the token is never listed on two nodes at once.
    token->GetCurrentNode()->RemoveToken(token);
    end->AddToken(token);
    EXPECT_EQ(steps->Matching("finish").size(), i < 3 ? 0u : 1u) << i;
  }
  EXPECT_EQ(match().finishedTurnIDs, std::vector<int>{2});
}

// The token passed in only tells the colour; token 2 itself stays in its spawn. SpawnR3 is emptied
// before SpawnR1, yet SpawnR1 is returned, so the nodes' order decides and not the time they
// became free.
TEST_F(RulesTest, SpawnLookupGivesTheFirstEmptySpawnOrNone) {
  StartPvM(2, PlayerColor::Red);
  TokenController* red = Token(PlayerColor::Red, 2);
  EXPECT_EQ(board().GetSpawnNode(red), nullptr) << "all four occupied";
  Place(Token(PlayerColor::Red, 3), "Ring10");
  Place(Token(PlayerColor::Red, 1), "Ring11");
  EXPECT_EQ(board().GetSpawnNode(red)->gameObject()->name(), "SpawnR1");
}

// ---- moves ----

TEST_F(RulesTest, ATokenLeavesSpawnOnlyOnASixOntoItsEntrySquare) {
  StartPvM(2, PlayerColor::Red);
  // The values go to Red, the computer and Red again: 3 and 2 leave everyone in spawn, and the 6
  // brings a token out.
  ForceDice({3, 2, 6});
  PressDie();
  ASSERT_TRUE(RunUntilLogged("pass 1"));
  EXPECT_TRUE(steps->Has("roll 1 3"));
  ASSERT_TRUE(RunUntilLogged("pass 2")) << "the computer's 2 leaves its tokens in spawn too";
  PressDie();
  ASSERT_TRUE(RunUntilLogged("endturn 1"));
  EXPECT_TRUE(steps->Has("move 1 R0 SpawnR0>Ring00 6")) << "all movable tokens in spawn: the first goes";
  EXPECT_EQ(Token(PlayerColor::Red, 0)->GetCurrentNode()->gameObject()->name(), "Ring00");
  EXPECT_EQ(Token(PlayerColor::Red, 0)->transform()->position(), NodeNamed("Ring00")->transform()->position());
}

TEST_F(RulesTest, AMoveWalksSquareBySquareAtItsPaceAndOffersTheNextRoll) {
  StartPvM(2, PlayerColor::Red);
  // Leaves one token to move, so the roll is played at once and no select buttons hold up the
  // timing.
  SendHome(PlayerColor::Red, {0});
  Place(Token(PlayerColor::Red, 0), "Ring01");
  ForceDice({3});
  const double pressed = t->time().time;
  PressDie();
  ASSERT_TRUE(RunUntilLogged("roll 1 3"));
  const double rolled = steps->times.back();
  EXPECT_NEAR(rolled - pressed, 0.51 + 0.3, 2 * kFrame) << "the roll animation, then the face for 0.3 s";
  ASSERT_TRUE(RunUntilLogged("endturn 1"));
  // Three squares one unit apart at 10 units per second, and 0.3 s on each of the two squares passed.
  EXPECT_NEAR(steps->times.back() - rolled, 0.3 + 2 * 0.3, 4 * kFrame);
  EXPECT_TRUE(steps->Has("turn 2"));
  const double ended = steps->times.back();
  ASSERT_TRUE(t->RunUntil([&] { return t.log().Contains("AI DICE"); }, 1));
  EXPECT_NEAR(t->time().time - ended, 0.3, 1.5 * kFrame) << "the next seat's die 0.3 s after the move";
}

TEST_F(RulesTest, ACaptureSendsTheTokenToTheFirstFreeSpawnAndGivesAnotherRollSoon) {
  StartPvM(2, PlayerColor::Red);
  SendHome(PlayerColor::Red, {0});
  Place(Token(PlayerColor::Red, 0), "Ring02");
  Place(Token(PlayerColor::Yellow, 0), "Ring30");
  // Y0 has already left SpawnY0, and placing Y1 empties SpawnY1 too. With two free nodes, the
  // capture shows which one is chosen.
  TokenController* victim = Token(PlayerColor::Yellow, 1);
  Place(victim, "Ring05");
  ForceDice({3});
  PressDie();
  // A 3 gives no extra roll of its own, so the `again` can only come from the capture.
  ASSERT_TRUE(RunUntilLogged("endturn 1 again"));
  const double ended = steps->times.back();
  EXPECT_TRUE(steps->Has("move 1 R0 Ring02>Ring05 3"));
  EXPECT_TRUE(steps->Has("capture Y1 Ring05>SpawnY0")) << "the first free spawn node, not the token's own";
  EXPECT_TRUE(games->IsUnlocked("achievement_taking_your_place"));
  EXPECT_EQ(DiceManager::reference->sameDiceCounter, 0);
  // The turn ends while the captured token is still flying home; the match does not wait for it to
  // land.
  EXPECT_TRUE(victim->IsReturningToSpawn());
  ASSERT_TRUE(t->RunUntil([&] { return DieOffered(); }, 1));
  EXPECT_NEAR(t->time().time - ended, 0.1, 1.5 * kFrame) << "a human rolls again 0.1 s after a capture";
  ASSERT_TRUE(t->RunUntil([&] { return !victim->IsMoving(); }, 2));
  EXPECT_EQ(victim->GetCurrentNode()->gameObject()->name(), "SpawnY0");
  EXPECT_EQ(victim->transform()->position(), NodeNamed("SpawnY0")->transform()->position());
  // The captured token has left the square's list, so the capturing one counts as alone and stands
  // in the centre.
  EXPECT_EQ(NodeNamed("Ring05")->currentTokens.size(), 1u);
  EXPECT_EQ(Token(PlayerColor::Red, 0)->transform()->position(), NodeNamed("Ring05")->transform()->position());
}

TEST_F(RulesTest, ReturnFlightTakesTheStraightLineAtTwentyUnitsPerSecond) {
  StartPvM(2, PlayerColor::Red);
  TokenController* victim = Token(PlayerColor::Yellow, 0);
  Place(victim, "Ring05");
  // Measured before the flight starts, as the token's position changes with it.
  const float distance = Vector3::Distance(victim->transform()->position(), NodeNamed("SpawnY0")->transform()->position());
  victim->SendToSpawn();
  const double start = t->time().time;
  ASSERT_TRUE(t->RunUntil([&] { return !victim->IsMoving(); }, 3));
  // At this speed ten units take 0.5 s, half the time of a ten-unit walk without its stops.
  EXPECT_NEAR(t->time().time - start, distance / 20.0, 2 * kFrame);
  EXPECT_EQ(victim->GetCurrentNode()->gameObject()->name(), "SpawnY0");
}

// Red goes from Ring05 to Ring08, which is safe, so the lone Yellow token stays. Yellow arrived
// first and is moved to the (-p, -p) corner, and Red gets the opposite one.
TEST_F(RulesTest, RivalsShareASafeSquareWithoutACapture) {
  StartPvM(2, PlayerColor::Red);
  SendHome(PlayerColor::Red, {0});
  Place(Token(PlayerColor::Red, 0), "Ring05");
  Place(Token(PlayerColor::Yellow, 0), "Ring08");
  ForceDice({3});
  PressDie();
  ASSERT_TRUE(RunUntilLogged("endturn 1"));
  EXPECT_TRUE(steps->Matching("capture").empty());
  Node* safe = NodeNamed("Ring08");
  ASSERT_EQ(safe->currentTokens.size(), 2u);
  const Vector3 c = safe->transform()->position();
  const float p = safe->positionPercent;
  const Vector3 first = c + Vector3{-p, 0, -p}, second = c + Vector3{p, 0, p};
  EXPECT_EQ(Token(PlayerColor::Yellow, 0)->transform()->position(), first);
  EXPECT_EQ(Token(PlayerColor::Red, 0)->transform()->position(), second);
}

TEST_F(RulesTest, ReachingHomeGivesAnotherRollUntilTheFourthTokenEndsThePlayersPart) {
  StartOffMulti({"Ann", "Bob", "Cy"}, {"R", "B", "G"});
  // Tokens 2 and 3 are home and token 1 is still in spawn, where a 1 cannot free it. Token 0 is
  // the only one to move, so no choice is offered.
  SendHome(PlayerColor::Red, {0, 1});
  Place(Token(PlayerColor::Red, 0), "HomeR5");
  ForceDice({1, 2});
  PressDie();
  ASSERT_TRUE(RunUntilLogged("endturn 1 again")) << "the third token home: roll again";
  EXPECT_TRUE(steps->Matching("finish").empty());
  EXPECT_EQ(DiceManager::reference->sameDiceCounter, 0);
  // Set between the two rolls: HomeR4 is two steps from the end, so the forced 2 brings the fourth
  // token home exactly.
  Place(Token(PlayerColor::Red, 1), "HomeR4");
  PressDie();
  // No `again` this time: the fourth arrival ends Red's part instead of giving another roll.
  ASSERT_TRUE(RunUntilLogged("endturn 1"));
  EXPECT_TRUE(steps->Has("finish 1"));
  EXPECT_EQ(match().finishedTurnIDs, std::vector<int>{1});
  EXPECT_EQ(match().GetCurrentState(), ManagerState::GAMEPLAY) << "three seats: two still play";
  EXPECT_TRUE(steps->Has("turn 2")) << "Blue follows Red in seating order";
}

// ---- the die ----

TEST_F(RulesTest, AThirdSixInARowMovesNothingAndPassesTheTurn) {
  StartPvM(2, PlayerColor::Red);
  SendHome(PlayerColor::Red, {0});
  Place(Token(PlayerColor::Red, 0), "Ring10");
  ForceDice({6, 6, 6});
  // PressDie waits until the die is offered again, so each press comes after the move before it.
  // Red goes from Ring10 to Ring16 and Ring22, and the third six is logged as -1 with no move.
  for (int i = 0; i < 3; ++i) PressDie();
  ASSERT_TRUE(RunUntilLogged("turn 2"));
  EXPECT_EQ(steps->Matching("roll 1"), (std::vector<std::string>{"roll 1 6 again", "roll 1 6 again", "roll 1 -1"}));
  EXPECT_EQ(steps->Matching("move").size(), 2u);
  EXPECT_TRUE(steps->Has("pass 1"));
  EXPECT_EQ(DiceManager::reference->sameDiceCounter, 0) << "the next seat starts from zero";
}

TEST_F(RulesTest, ACaptureRestartsTheCountOfSixes) {
  StartPvM(2, PlayerColor::Red);
  SendHome(PlayerColor::Red, {0});
  Place(Token(PlayerColor::Red, 0), "Ring10");
  Place(Token(PlayerColor::Yellow, 0), "Ring22");
  // The second six lands on Ring22 and captures, which sets the count back to zero. The third and
  // fourth sixes then count as one and two, and the fifth is the third in a row and is lost.
  ForceDice({6, 6, 6, 6, 6});
  for (int i = 0; i < 5; ++i) PressDie();
  ASSERT_TRUE(RunUntilLogged("turn 2"));
  EXPECT_TRUE(steps->Has("capture Y0 Ring22>SpawnY0"));
  EXPECT_EQ(steps->Matching("roll 1"), (std::vector<std::string>{"roll 1 6 again", "roll 1 6 again", "roll 1 6 again",
                                                                 "roll 1 6 again", "roll 1 -1"}));
}

TEST_F(RulesTest, ARollOtherThanSixKeepsTheCountWithinTheTurn) {
  StartPvM(2, PlayerColor::Red);
  SendHome(PlayerColor::Red, {0});
  Place(Token(PlayerColor::Red, 0), "Ring10");
  ForceDice({6, 3});
  PressDie();
  // A six's extra roll shows in the roll line; the endturn line has `again` only for a capture or
  // a token brought home, so the plain line is awaited here.
  ASSERT_TRUE(RunUntilLogged("endturn 1"));
  EXPECT_EQ(DiceManager::reference->sameDiceCounter, 1);
  PressDie();
  ASSERT_TRUE(RunUntilLogged("roll 1 3"));
  EXPECT_EQ(DiceManager::reference->sameDiceCounter, 1) << "only a change of turn, a capture or a token home resets it";
}

TEST_F(RulesTest, TheDebugDieRollsSixesAndEveryThirdIsLost) {
  StartPvM(2, PlayerColor::Red);
  SendHome(PlayerColor::Red, {0});
  Place(Token(PlayerColor::Red, 0), "Ring10");
  // No values are queued, so the sixes come from the die's own switch. They are counted like
  // rolled ones, and the third still costs the turn.
  die().debugDice = true;
  for (int i = 0; i < 3; ++i) PressDie();
  ASSERT_TRUE(RunUntilLogged("pass 1"));
  EXPECT_EQ(steps->Matching("roll 1"), (std::vector<std::string>{"roll 1 6 again", "roll 1 6 again", "roll 1 -1"}));
  EXPECT_EQ(random->forcedLeft(), 0u);
}

TEST_F(RulesTest, TheDieTakesTheColourOfItsSeatAndWhiteForAnUnknownCode) {
  StartPvM(2, PlayerColor::Red);
  for (auto [code, tint] : {std::pair{"R", theme::kRed}, {"B", theme::kBlue}, {"G", theme::kGreen},
                            {"Y", theme::kYellow}, {"X", Color::white()}, {"", Color::white()}}) {
    DiceManager::reference->SetDiceColor(code);
    EXPECT_EQ(die().diceImage->color, tint) << code;
    // The still face and the rolling animation have separate images, so both need the tint or the
    // colour would change when the roll starts.
    EXPECT_EQ(die().dice3DAnim->GetComponent<Image>()->color, tint) << code;
  }
}

TEST_F(RulesTest, TheComputerRollsByItselfAfterItsDelays) {
  StartPvM(2, PlayerColor::Red);
  // Red's 1 moves nothing out of spawn and passes the turn, so the 2 is left for the computer.
  ForceDice({1, 2});
  PressDie();
  ASSERT_TRUE(RunUntilLogged("pass 1"));
  const double passed = steps->times.back();
  ASSERT_TRUE(RunUntilLogged("roll 2 2"));
  // 0.3 s until the computer's die, 0.3 s until it rolls, then the animation and the face.
  EXPECT_NEAR(steps->times.back() - passed, 0.3 + 0.3 + 0.51 + 0.3, 4 * kFrame);
  EXPECT_TRUE(t.log().Contains("AI DICE"));
}

// ---- seats ----

TEST_F(RulesTest, AllInSpawnWithoutASixPassesAtOnce) {
  StartPvM(2, PlayerColor::Red);
  ForceDice({4});
  PressDie();
  ASSERT_TRUE(RunUntilLogged("pass 1"));
  // Guards the line below, where size() - 2 is unsigned and would wrap round with fewer than two
  // entries.
  ASSERT_GE(steps->times.size(), 2u);
  EXPECT_EQ(steps->times[steps->times.size() - 2], steps->times.back()) << "the pass comes with the roll";
}

TEST_F(RulesTest, ARealChoiceShowsTheSelectButtonsAndWaitsForAPress) {
  // A failed ASSERT inside the helper returns only from the helper; this wrapper stops the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(OfferAChoice());
  t.RunFor(1);
  EXPECT_TRUE(steps->Matching("move").empty()) << "the turn waits for the player";
  EXPECT_TRUE(Token(PlayerColor::Red, 0)->isSelectable);
  EXPECT_TRUE(Token(PlayerColor::Red, 3)->isSelectable);
  std::string why;
  ASSERT_TRUE(t->eventSystem().Press("TokenCanvas/SelectR3", &why)) << why;
  t.Frame();
  EXPECT_TRUE(steps->Has("move 1 R3 SpawnR3>Ring00 6"));
  EXPECT_FALSE(Token(PlayerColor::Red, 0)->isSelectable) << "pressing one hides them all";
  // The buttons are really gone from the canvas, not merely without effect.
  EXPECT_EQ(t->Find("TokenCanvas/SelectR0"), nullptr);
}

TEST_F(RulesTest, TheComputerBringsATokenOutBeforeCapturing) {
  StartPvM(2, PlayerColor::Red);
  Place(Token(PlayerColor::Yellow, 0), "Ring30");
  Place(Token(PlayerColor::Red, 0), "Ring36");  // Yellow's 6 from Ring30 would capture it
  ForceDice({1, 6});
  PressDie();
  ASSERT_TRUE(RunUntilLogged("endturn 2", 5));
  // Y0 is already out, so Y1 is the first token still in spawn, and it enters on Yellow's own
  // square, Ring26.
  EXPECT_TRUE(steps->Has("move 2 Y1 SpawnY1>Ring26 6"));
}

TEST_F(RulesTest, TheComputerCapturesThenPrefersASafeSquareOverChance) {
  StartPvM(2, PlayerColor::Red);
  AIPlayer& computer = *board().aiPlayers[0];
  SendHome(PlayerColor::Yellow, {0, 1, 2});
  // Without spawn tokens and captures, the safe landing wins; put it where the random pick would not go.
  MatchRandom probe = *random;
  // Drawn from a copy, so the computer's own source does not advance and would give this same
  // number next. If it is 0, safeToken is 1, and a computer that picked at random would move the
  // wrong token.
  const int wouldPick = probe.Below(2);
  const int safeToken = 1 - wouldPick;
  Place(Token(PlayerColor::Yellow, safeToken), "Ring30");       // 4 -> Ring34, safe
  Place(Token(PlayerColor::Yellow, 1 - safeToken), "Ring40");   // 4 -> Ring44
  Place(Token(PlayerColor::Yellow, 2), "EndY");
  // Red has the first turn, so the turn is handed to the computer by hand. TakeTurn is then called
  // with the value directly, without a roll.
  match().currTurnID = computer.turnID;
  computer.TakeTurn(4);
  EXPECT_EQ(steps->Matching("move").back(),
            "move 2 Y" + std::to_string(safeToken) + " Ring30>Ring34 4");
  // Lets the walk finish before tokens are placed again.
  Settle();
  // A capture beats the safe square.
  Place(Token(PlayerColor::Red, 0), "Ring44");
  // Both moves are open once more with a 4: Ring30 to the safe Ring34, or Ring40 to Ring44, where
  // a lone Red token now stands. Only the order of preference can decide between them.
  Place(Token(PlayerColor::Yellow, safeToken), "Ring30");
  computer.TakeTurn(4);
  EXPECT_EQ(steps->Matching("move").back(), "move 2 Y" + std::to_string(1 - safeToken) + " Ring40>Ring44 4");
}

}  // namespace
}  // namespace qp
