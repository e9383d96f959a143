// Seats and turn IDs for every kind of offline match, the state machine from set-up to the result, the
// passing of turns, and what a match sends outside (the backend record, achievements, "GamesPlayed").

#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.h"
#include "match/Achievements.h"
#include "match/GameplayHUDManager.h"
#include "shell/PopupManager.h"

namespace qp {
namespace {

using test::MatchFixture;

// Starts offline matches on the real manager and board objects and checks who sits where, how the
// turn passes, when the match ends and what it reports. Apart from the scene-loading test, each
// test begins with StartPvM or StartOffMulti, which run until the first roll is offered, so seats
// and turn IDs are settled before anything is read or changed. Endings are not played out:
// NotifyPlayerFinish is called with turn IDs in finishing order, then EndTurn takes the match to
// its result. That order matters, because the finishing calls decide that the match is over and
// EndTurn acts on it. The outcome is read from the step log, the recorded backend requests and the
// games service.
std::vector<std::string> Codes(const std::vector<PlayerColor>& colors) {
  std::vector<std::string> out;
  for (PlayerColor c : colors) out.push_back(ColorCode(c));
  return out;
}

// ---- seats and turn IDs ----

class PvMFourSeats : public MatchFixture, public ::testing::WithParamInterface<PlayerColor> {};

// Runs once for each colour the human can take. SeatingOrderFrom(human) starts with the human's
// own colour, so computer i must hold order[i + 1] and turn ID i + 2. For a Red human the order is
// Red, Blue, Yellow, Green: MOB1 is Blue with turn 2, MOB2 is Yellow with 3 and MOB3 is Green with
// 4.
TEST_P(PvMFourSeats, ComputersFollowTheSeatingOrderAndTheBoardTurnsToTheHuman) {
  const PlayerColor human = GetParam();
  StartPvM(4, human);
  ASSERT_EQ(board().humanPlayers.size(), 1u);
  ASSERT_EQ(board().aiPlayers.size(), 3u);
  const auto order = SeatingOrderFrom(human);
  EXPECT_EQ(board().humanPlayers[0]->name, "YOU");
  EXPECT_EQ(board().humanPlayers[0]->turnID, 1);
  for (std::size_t i = 0; i < 3; ++i) {
    const AIPlayer& computer = *board().aiPlayers[i];
    EXPECT_EQ(computer.name, "MOB" + std::to_string(i + 1));
    EXPECT_EQ(computer.color, order[i + 1]);
    EXPECT_EQ(computer.turnID, static_cast<int>(i) + 2) << "turns go round the board from the human";
  }
  // The human's yard is the bottom-left corner of the turned board, nearest the viewer.
  for (const Ref<Node>& spawn : *board().StartNodesFor(human)) {
    // The same quadrant is expected for all four colours, so a missing or wrong board rotation for
    // even one of them fails here.
    const Vector3 p = spawn->transform()->position();
    EXPECT_LT(p.x, 0);
    EXPECT_LT(p.z, 0);
  }
  // Every token stands on its own spawn node, where it was created.
  for (PlayerSeat* seat : board().Seats()) {
    ASSERT_EQ(seat->playerTokens.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      TokenController* token = seat->playerTokens[static_cast<std::size_t>(i)].get();
      // The index i is both the token's ID and its place in the colour's list of start nodes, so
      // tokens created in another order than the nodes would fail.
      Node* spawn = (*board().StartNodesFor(seat->color))[static_cast<std::size_t>(i)].get();
      EXPECT_EQ(token->GetTokenID(), i);
      EXPECT_EQ(token->GetCurrentNode(), spawn);
      EXPECT_EQ(token->transform()->position(), spawn->transform()->position());
      EXPECT_EQ(token->GetPlayerTurnID(), seat->turnID);
    }
  }
}

// The last argument names each instance by its colour, so a failure shows the colour instead of a
// bare index.
INSTANTIATE_TEST_SUITE_P(EveryColour, PvMFourSeats,
                         ::testing::Values(PlayerColor::Red, PlayerColor::Blue, PlayerColor::Green, PlayerColor::Yellow),
                         [](const auto& param) { return ColorName(param.param); });

class SeatsTest : public MatchFixture {};

// With two seats the computer does not take the next colour in order but the one two places on:
// from Blue that is past Yellow to Green. It is also called MOBILE rather than getting a numbered
// name.
TEST_F(SeatsTest, PvMWithTwoSeatsFacesTheOppositeColour) {
  StartPvM(2, PlayerColor::Blue);
  EXPECT_EQ(board().aiPlayers[0]->name, "MOBILE");
  EXPECT_EQ(board().aiPlayers[0]->color, PlayerColor::Green);
  EXPECT_EQ(board().aiPlayers[0]->turnID, 2);
  EXPECT_EQ(board().GetMyTurnID(), 1);
}

// The match is started only to have a live board. Its human seats are then replaced for each order
// of colours, and GenerateTurnIDs is called directly.
TEST_F(SeatsTest, TurnIDsAscendInSeatingOrderForEveryFirstColourAndSeatCount) {
  StartOffMulti({"A", "B"}, {"R", "B"});
  // Distance round the board (Red, Blue, Yellow, Green) from the first player's colour.
  auto around = [](PlayerColor from, PlayerColor to) {
    const auto order = SeatingOrderFrom(from);
    // The index in the order that begins at `from` is the distance: from Yellow, Green is 1, Red 2
    // and Blue 3.
    return static_cast<int>(std::find(order.begin(), order.end(), to) - order.begin());
  };
  std::vector<PlayerColor> colors(kPlayerColors.begin(), kPlayerColors.end());
  // std::next_permutation visits every order only when it starts from the sorted one; from any
  // other start the loop would end early.
  std::sort(colors.begin(), colors.end());
  int checked = 0;
  do {
    for (std::size_t count = 3; count <= 4; ++count) {
      std::vector<PlayerColor> entered(colors.begin(), colors.begin() + static_cast<long>(count));
      board().humanPlayers.clear();
      for (PlayerColor c : entered) board().humanPlayers.push_back(std::make_unique<HumanPlayer>("", c));
      // The first colour entered is the origin of the count, so it must get turn 1 wherever it
      // lies on the board.
      board().GenerateTurnIDs(static_cast<int>(count), entered[0]);
      std::vector<std::pair<int, PlayerColor>> byTurn;
      for (auto& seat : board().humanPlayers) byTurn.emplace_back(seat->turnID, seat->color);
      std::sort(byTurn.begin(), byTurn.end(), [](auto& a, auto& b) { return a.first < b.first; });
      SCOPED_TRACE(::testing::PrintToString(Codes(entered)));
      for (std::size_t i = 0; i < byTurn.size(); ++i) {
        EXPECT_EQ(byTurn[i].first, static_cast<int>(i) + 1);
        if (i > 0) {
          // IDs without gaps and strictly growing distances together fix the whole order. Red,
          // Green, Blue must come out as Red (0), Blue (1), Green (3).
          EXPECT_GT(around(entered[0], byTurn[i].second), around(entered[0], byTurn[i - 1].second));
        }
      }
      ++checked;
    }
  } while (std::next_permutation(colors.begin(), colors.end()));
  // Four colours have 24 orders, each tried with three and with four seats, which makes 48.
  EXPECT_EQ(checked, 48);
  // Two seats: the second gets 2 whatever its colour.
  board().humanPlayers.clear();
  for (PlayerColor c : {PlayerColor::Red, PlayerColor::Green}) board().humanPlayers.push_back(std::make_unique<HumanPlayer>("", c));
  board().GenerateTurnIDs(2, PlayerColor::Red);
  EXPECT_EQ(board().humanPlayers[1]->turnID, 2);
}

// Seats stay in the list in the order they were entered, while turn IDs follow the board. Gil is
// at index 1 but has turn 3, so the lookups by turn ID must search for the ID and not use it as an
// index.
TEST_F(SeatsTest, PlayersEnteredAsRedGreenBlueGetOneThreeTwo) {
  StartOffMulti({"Ann", "Gil", "Bea"}, {"R", "G", "B"});
  EXPECT_EQ(board().humanPlayers[0]->turnID, 1);
  EXPECT_EQ(board().humanPlayers[1]->turnID, 3);
  EXPECT_EQ(board().humanPlayers[2]->turnID, 2);
  EXPECT_EQ(board().GetPlayerName(3), "Gil");
  EXPECT_EQ(board().GetPlayerColor(2), PlayerColor::Blue);
  // A turn ID that no seat has gives an empty name and Red, so callers cannot tell an unknown seat
  // from a Red one by colour alone.
  EXPECT_EQ(board().GetPlayerName(9), "");
  EXPECT_EQ(board().GetPlayerColor(9), PlayerColor::Red);
}

// Each faulty colour must leave a log entry naming the method and its arguments, and the call must
// still return. The later calls run on the same board, so they also show that it stays usable.
TEST_F(SeatsTest, BadColoursAreLoggedAndTheSetUpGoesOn) {
  StartOffMulti({"Ann", "Xan"}, {"R", "X"});
  EXPECT_TRUE(t.log().Contains("LudoBoardManager -> SetupBoardOfflineMultiplayer -> Error in assigning human players "
                               "(pTokenColors = R, X)"));
  board().SetupBoardRotation(PlayerColor::BLANK);
  EXPECT_TRUE(t.log().Contains("LudoBoardManager -> SetupBoardRotation -> Error in assigning board rotation (pColor = BLANK)"));
  // The cast makes a value outside the enum's colours. The lookup has to give back a real colour
  // even then, and that is Red.
  EXPECT_EQ(board().GetOppositePlayerColor(static_cast<PlayerColor>(7)), PlayerColor::Red);
  EXPECT_TRUE(t.log().Contains("LudoBoardManager -> GetOppositePlayerColor -> Error in assigning opposite color (pColor = 7)"));
  board().SetupBoardVsMobile(4, PlayerColor::BLANK);
  EXPECT_TRUE(t.log().Contains("LudoBoardManager -> SetupBoardVsMobile -> Error in assigning ai players (numPlayers = 4, "
                               "pColor = BLANK)"));
  EXPECT_TRUE(t.log().Contains("LudoBoardManager -> SpawnTokens -> Error in spawning tokens (pColor = BLANK)"));
}

// The local user is found by comparing the user IDs passed in. When none matches, the board is
// asked to turn to BLANK, which is logged and leaves the rotation alone, and the local turn ID
// becomes -1.
TEST_F(SeatsTest, AnOnlineSetUpWithoutTheLocalUserKeepsTheRotation) {
  StartPvM(2, PlayerColor::Green);
  const Quaternion before = board().transform()->localRotation;
  board().SetupBoardOnlineMultiplayer(2, {"P", "Q"}, {"7", "8"}, {"R", "Y"}, {1, 2});
  EXPECT_TRUE(t.log().Contains("SetupBoardRotation -> Error in assigning board rotation (pColor = BLANK)"));
  EXPECT_EQ(board().transform()->localRotation, before);
  EXPECT_EQ(board().GetMyTurnID(), -1);
  // Now the second user ID matches, so the local turn ID is the entry at the same index of the
  // turn list, 2.
  board().SetupBoardOnlineMultiplayer(2, {"P", "Q"}, {"7", "42"}, {"R", "Y"}, {1, 2});
  EXPECT_EQ(board().GetMyTurnID(), 2) << "user 42 is the logged-in player";
  EXPECT_EQ(board().humanPlayers[0]->network, PlayerNetwork::Server);
}

// ---- the state machine ----

class MatchFlowTest : public MatchFixture {};

// Registers the scene and builds the match objects by hand, because StartPvM returns only at the
// first roll, when LOAD_SCENE and READY_BOARD are already over.
TEST_F(MatchFlowTest, LoadsTheSceneThenSetsUpTheBoardASecondLater) {
  RegisterGameplayScene(t.engine(), std::make_shared<const BoardDefinition>(test::ClassicBoard()));
  BuildMatchObjects(t.engine());
  t.Frame();
  match().SetGameData(GameMode::PvM, 2, PlayerColor::Red);
  EXPECT_EQ(match().GetCurrentState(), ManagerState::LOAD_SCENE);
  EXPECT_TRUE(t.log().Contains("Entering LOAD_SCENE state"));
  // The board's reference is set once the scene exists, so the moment it appears serves as the
  // start of the one-second wait.
  ASSERT_TRUE(t->RunUntil([&] { return LudoBoardManager::reference != nullptr; }, 1));
  const double loaded = t->time().time;
  ASSERT_TRUE(t->RunUntil([&] { return match().GetCurrentState() == ManagerState::GAMEPLAY; }, 3));
  EXPECT_NEAR(t->time().time - loaded, 1.0, 0.1);
  EXPECT_TRUE(t.log().Contains("Entering READY_BOARD state"));
  EXPECT_TRUE(t.log().Contains("Spawing Background 0"));
  EXPECT_EQ(match().currTurnID, 1);
  EXPECT_TRUE(DieOffered()) << "the human has the first roll";
  // An unknown state must be refused with a log entry while the current state stays, or a running
  // match would be lost.
  match().TransitionToState(static_cast<ManagerState>(9));
  EXPECT_TRUE(t.log().Contains("GameManager -> TransitionToState() -> Failed to transit to state - 9"));
  EXPECT_EQ(match().GetCurrentState(), ManagerState::GAMEPLAY);
}

// SetNextTurnID steps on from currTurnID, wraps from the last seat to 1 and passes over finished
// and departed seats. From 4, with 1 and 2 finished and 3 gone, it goes all the way round and
// gives the turn back to 4.
TEST_F(MatchFlowTest, TheTurnSkipsFinishedAndDepartedSeats) {
  StartOffMulti({"A", "B", "C", "D"}, {"R", "B", "Y", "G"});
  struct Case {
    int from;
    std::vector<int> finished, left;
    int next;
  } cases[] = {
      {1, {}, {}, 2}, {4, {}, {}, 1}, {1, {2}, {}, 3}, {1, {2, 3}, {}, 4}, {3, {4}, {}, 1},
      {4, {1, 2}, {3}, 4}, {2, {3}, {4}, 1}, {1, {3, 2}, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.from));
    match().currTurnID = c.from;
    // Both lists are overwritten for every case, so nothing carries over from the case before.
    match().finishedTurnIDs = c.finished;
    match().leftTurnIDs = c.left;
    match().SetNextTurnID();
    EXPECT_EQ(match().currTurnID, c.next);
  }
}

// HomeR3 is three steps from the end, so a 6 overshoots, and the other three tokens are already
// home. The log shows the six's extra roll as earned, yet with no move the turn goes to the other
// seat.
TEST_F(MatchFlowTest, ASixWithNothingToMovePassesTheTurn) {
  StartPvM(2, PlayerColor::Red);
  SendHome(PlayerColor::Red, {0});
  Place(Token(PlayerColor::Red, 0), "HomeR3");
  ForceDice({6});
  PressDie();
  ASSERT_TRUE(RunUntilLogged("pass 1"));
  EXPECT_TRUE(steps->Has("roll 1 6 again"));
  EXPECT_TRUE(steps->Has("turn 2"));
}

// With four seats the match is over at the third finisher, since only one seat is then left.
// NotifyPlayerFinish sets the flag, and after EndTurn the state is MATCH_END and seat 3 has been
// added to the finishing order.
TEST_F(MatchFlowTest, AFourPlayerMatchGoesOnUntilOneSeatIsLeft) {
  StartOffMulti({"A", "B", "C", "D"}, {"R", "B", "Y", "G"});
  for (int finisher : {2, 4}) {
    match().NotifyPlayerFinish(finisher);
    EXPECT_FALSE(match().hasGameEnded);
  }
  match().NotifyPlayerFinish(1);
  EXPECT_TRUE(match().hasGameEnded);
  match().EndTurn(0, false);
  EXPECT_EQ(match().GetCurrentState(), ManagerState::MATCH_END);
  EXPECT_EQ(match().finishedTurnIDs, (std::vector<int>{2, 4, 1, 3})) << "the one left in play is last";
}

struct ResultCase {
  const char* name;
  GameMode mode;
  std::vector<std::string> names;   // OffMulti
  std::vector<std::string> colors;  // OffMulti
  int pvmSeats;
  std::vector<int> finishOrder;
  std::string header;
  std::optional<std::string> body;
  std::vector<std::string> listed;
  bool didWin;
  std::optional<std::pair<std::string, std::string>> record;
  friend void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }
};

class MatchResultTest : public MatchFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(MatchResultTest, ShowsTheResultOfTheWayTheMatchEnded) {
  const ResultCase& c = GetParam();
  if (c.mode == GameMode::PvM) StartPvM(c.pvmSeats, PlayerColor::Red);
  else StartOffMulti(c.names, c.colors);
  for (int turn : c.finishOrder) match().NotifyPlayerFinish(turn);
  ASSERT_TRUE(match().hasGameEnded);
  match().EndTurn(0, false);
  ASSERT_EQ(match().GetCurrentState(), ManagerState::MATCH_END);
  ASSERT_TRUE(steps->result);
  EXPECT_EQ(steps->result->header, c.header);
  EXPECT_EQ(steps->result->body, c.body);
  EXPECT_EQ(steps->result->names, c.listed);
  EXPECT_EQ(steps->result->didWin, c.didWin);
  // didWin is true for the pass-and-play results too, so it cannot unlock the achievement by
  // itself; the mode has to be PvM as well.
  EXPECT_EQ(games->IsUnlocked("achievement_first_win"), c.mode == GameMode::PvM && c.didWin);
  if (c.record) {
    ASSERT_EQ(backend->requests.size(), 1u);
    const auto& request = backend->requests[0];
    EXPECT_EQ(request.apiKeyName, "SAVE_AI_GAME");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.fields, (BackendRequester::Fields{{"game_status", c.record->first}, {"bet_coins", c.record->second}}));
    EXPECT_EQ(request.headers, (BackendRequester::Fields{{"Authorization", "Bearer token-of-the-test"}}));
  } else {
    EXPECT_TRUE(backend->requests.empty());
  }
}

// The four-seat PvM cases end by different rules: as soon as the human finishes, even alone with
// {1}, or once all three computers have. Their lists hold only those who finished, so YOU is
// absent when the computers came first, while the OffMulti lists also name the seat left over.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, MatchResultTest,
    ::testing::Values(
        ResultCase{"OffMultiTwo", GameMode::OffMulti, {"Ann", "Bob"}, {"R", "G"}, 0, {2}, "Game Over", "Bob WON !", {},
                   true, std::nullopt},
        ResultCase{"PvMTwoLost", GameMode::PvM, {}, {}, 2, {2}, "Sorry", "MOBILE WON !", {}, false,
                   std::pair{std::string("L"), std::string("0")}},
        ResultCase{"PvMTwoWon", GameMode::PvM, {}, {}, 2, {1}, "Congratulations !", "YOU WON !", {}, true,
                   std::pair{std::string("W"), std::string("100")}},
        ResultCase{"OffMultiFour", GameMode::OffMulti, {"A", "B", "C", "D"}, {"R", "B", "Y", "G"}, 0, {3, 1, 4},
                   "Game Over", std::nullopt, {"C", "A", "D", "B"}, true, std::nullopt},
        ResultCase{"OffMultiThree", GameMode::OffMulti, {"A", "B", "C"}, {"Y", "G", "R"}, 0, {3, 2}, "Game Over",
                   std::nullopt, {"C", "B", "A"}, true, std::nullopt},
        ResultCase{"PvMFourOvertaken", GameMode::PvM, {}, {}, 4, {2, 1}, "You Lost", std::nullopt, {"MOB1", "YOU"},
                   false, std::pair{std::string("L"), std::string("0")}},
        ResultCase{"PvMFourWon", GameMode::PvM, {}, {}, 4, {1}, "Congratulations !", std::nullopt, {"YOU"}, true,
                   std::pair{std::string("W"), std::string("100")}},
        ResultCase{"PvMFourAllComputersFirst", GameMode::PvM, {}, {}, 4, {3, 2, 4}, "You Lost", std::nullopt,
                   {"MOB2", "MOB1", "MOB3"}, false, std::pair{std::string("L"), std::string("0")}}),
    [](const auto& param) { return std::string(param.param.name); });

// The recording backend answers only when told to, so each reply is sent by hand. The shell is
// needed for the popup manager, through which a failure is shown.
TEST_F(MatchFlowTest, RecordingTheResultLogsTheAnswerAndWarnsOfAFailure) {
  WithShell();
  StartPvM(2, PlayerColor::Red);
  match().SaveAIGameStatus("W", "100");
  ASSERT_TRUE(backend->Succeed("{\"status\":\"1\"}"));
  EXPECT_TRUE(t.log().Contains("Success................{\"status\":\"1\"}"));
  // Checked before the second request, so the popup seen later can only come from the failure.
  EXPECT_FALSE(PopupManager::reference->isShown());
  match().SaveAIGameStatus("L", "0");
  ASSERT_TRUE(backend->Fail("timeout"));
  EXPECT_TRUE(t.log().Contains("Failure................timeout"));
  EXPECT_TRUE(PopupManager::reference->isShown());
  EXPECT_EQ(PopupManager::reference->shownText(), "Get Profile Details Failure");
}

TEST_F(MatchFlowTest, WithoutABackendTheResultIsStillShown) {
  // Takes the backend away before the match begins. The record is then skipped with a log entry,
  // and the result must not depend on it.
  t->services().Provide<BackendRequester>(nullptr);
  StartPvM(2, PlayerColor::Red);
  match().NotifyPlayerFinish(1);
  match().EndTurn(0, false);
  EXPECT_TRUE(t.log().Contains("GameManager -> SaveAIGameStatus -> no backend"));
  ASSERT_TRUE(steps->result);
  EXPECT_EQ(steps->result->header, "Congratulations !");
}

// Counts set-ups, not finished matches: none of these is played to its end. Each achievement looks
// at the number stored before the current set-up is added.
TEST_F(MatchFlowTest, GamesPlayedCountsSetUpsAndUnlocksTheGamesAchievements) {
  StartPvM(2, PlayerColor::Red);
  EXPECT_EQ(t->prefs().GetInt("GamesPlayed"), 1);
  EXPECT_EQ(games->ReportCount("achievement_first_game"), 1);
  const std::size_t before = games->reports.size();
  for (int match = 2; match <= 7; ++match) {
    // The loop variable `match` hides the fixture's method of that name, hence `this->`.
    // SetGameData goes to LOAD_SCENE at once, so the wait below cannot be met by the previous
    // match's GAMEPLAY.
    this->match().SetGameData(GameMode::PvM, 2, PlayerColor::Red);
    ASSERT_TRUE(t->RunUntil([&] { return this->match().GetCurrentState() == ManagerState::GAMEPLAY; }, 5));
    EXPECT_EQ(t->prefs().GetInt("GamesPlayed"), match);
  }
  EXPECT_EQ(games->ReportCount("achievement_first_game"), 1) << "only the very first set-up";
  EXPECT_EQ(games->ReportCount("achievement_getting_in_the_groove"), 1) << "the seventh set-up finds six played";
  // Six more set-ups may add only one report, which rules out repeats and other achievements.
  EXPECT_EQ(games->reports.size(), before + 1);
  for (const auto& r : games->reports) EXPECT_EQ(r.progress, 100);
}

TEST_F(MatchFlowTest, LeavingAnOfflineMatchGoesBackToTheMenuWithoutAResult) {
  // Kept as a reference because the flag changes later; a copy would stay false.
  const bool& menu = RegisterMenuScene();
  StartPvM(2, PlayerColor::Red);
  ASSERT_TRUE(t->eventSystem().Press("GameplayCanvas/TopBar/PauseButton"));
  // Gives the pause menu time to open before its Leave button is pressed.
  t.RunFor(0.5);
  std::string why;
  ASSERT_TRUE(t->eventSystem().Press("OverlayCanvas/PauseMenu/Card/Leave", &why)) << why;
  t.Frame();
  EXPECT_TRUE(menu);
  EXPECT_FALSE(steps->result);
  EXPECT_TRUE(backend->requests.empty());
}

}  // namespace
}  // namespace qp
