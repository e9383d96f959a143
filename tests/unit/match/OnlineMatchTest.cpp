// The online match on one device: the start-of-match handshake, the own steps reported and the others'
// replayed in the server's order, leaving, the end, the timers, and bad events dropped. The game server
// is a script (OnlineFixture); the match against the real reference server is in the integration tests.

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "match/GameplayHUDManager.h"
#include "match/PauseMenuPanelController.h"
#include "match/TimeKeeper.h"
#include "shell/PopupManager.h"

namespace qp::test {
namespace {

class OnlineMatchTest : public OnlineFixture {
 protected:
  bool RunUntilSent(const std::string& event, std::size_t count, double seconds = 5) {
    return t->RunUntil([&] { return Sent(event).size() >= count; }, seconds);
  }
  // Runs until no token walks, flies or replays.
  void Quiet(double seconds = 8) {
    t->RunUntil(
        [&] {
          for (TokenController* token : board().Tokens()) {
            if (token->IsMoving()) return false;
          }
          return true;
        },
        seconds);
  }
  GameplayHUDManager& hud() { return *GameplayHUDManager::reference; }
  TimeKeeper& timers() { return *TimeKeeper::reference; }
};

TEST_F(OnlineMatchTest, TheStarterQueriesEveryFiveSecondsAndStartsOnceEveryDeviceHasAnswered) {
  StartTwoSeats(/*myTurn=*/1);
  EXPECT_TRUE(Shown("OverlayCanvas/WaitingToStart"));
  ASSERT_EQ(Sent("req_chat").size(), 1u);
  EXPECT_EQ(Sent("req_chat")[0]["message"], "#QueryAllPlayerEntered");
  EXPECT_EQ(Sent("req_chat")[0]["imoji_id"], "-3");

  // Nobody answers: the starter goes on asking and does not start.
  t.RunFor(10.1);
  ASSERT_EQ(Sent("req_chat").size(), 3u);
  EXPECT_FALSE(DieOffered());

  // The answer arrives: the next cycle sees every flag set and starts after its wait.
  Deliver("res_chat", {{"user_id", "17"}, {"message", "#ResposePlayerEntered"}, {"imoji_id", "-3"}});
  t.RunFor(5.1);
  EXPECT_EQ(Sent("req_chat").back()["message"], "#QueryAllPlayerEntered");
  t.RunFor(5.1);
  EXPECT_EQ(Sent("req_chat").back()["message"], "#StartGame");
  EXPECT_FALSE(Shown("OverlayCanvas/WaitingToStart"));
  EXPECT_TRUE(timers().isTurnTimerRunning);
  ASSERT_TRUE(t->RunUntil([&] { return DieOffered(); }, 1));
}

TEST_F(OnlineMatchTest, ANonStarterShowsTheStartersDieAndStartsItsClockOnlyOnce) {
  StartTwoSeats(/*myTurn=*/2);
  EXPECT_TRUE(Shown("OverlayCanvas/WaitingToStart"));
  EXPECT_FALSE(timers().isTurnTimerRunning);
  EXPECT_FALSE(DieOffered());
  EXPECT_TRUE(Shown("GameplayCanvas/On2P/PlayerOne/DicePlace/DiceHolder/Dice")) << "the die waits at the starter's seat";

  // It answers the starter's query.
  Deliver("res_chat", {{"user_id", "17"}, {"message", "#QueryAllPlayerEntered"}, {"imoji_id", "-3"}});
  ASSERT_EQ(Sent("req_chat").size(), 1u);
  EXPECT_EQ(Sent("req_chat")[0]["message"], "#ResposePlayerEntered");

  BeginPlay();
  EXPECT_FALSE(Shown("OverlayCanvas/WaitingToStart"));
  t.RunFor(1);
  const float elapsed = timers().currTurnTime;
  BeginPlay();  // "#StartGame" a second time
  t.Frame();
  EXPECT_GT(timers().currTurnTime, elapsed) << "the second start did not restart the turn clock";
}

TEST_F(OnlineMatchTest, AnOwnRollTumblesUntilTheServersValueAndEveryStepIsReported) {
  StartTwoSeats(1);
  BeginPlay();
  ForceDice({3});
  PressDie();
  ASSERT_EQ(Sent("req_dice_update").size(), 1u);
  EXPECT_EQ(Sent("req_dice_update")[0].dump(), R"({"turn_id":"1","dice_value":"0","user_id":"42","game_id":"g-501"})");
  t.RunFor(2);
  EXPECT_TRUE(die().IsRolling()) << "the die lands only on the server's value";
  EXPECT_TRUE(steps->Matching("roll").empty());

  Roll(kMe, 1, 6);  // the server drew a six, not the three drawn here
  ASSERT_TRUE(RunUntilSent("req_move_update", 1));
  EXPECT_TRUE(steps->Has("roll 1 6 again"));
  EXPECT_EQ(Sent("req_move_update")[0].dump(),
            R"({"turn_id":"1","dice_value":"6","origin_value":"SpawnR0","token_id":"0","user_id":"42","game_id":"g-501"})");
  Quiet();
  const std::string afterMove = BoardText();
  Move(kMe, 1, 0, 6, "SpawnR0");  // the echo of the own move
  Roll(kMe, 1, 6);                // and an echo again of the roll
  Quiet();
  EXPECT_EQ(BoardText(), afterMove);
  EXPECT_EQ(LogCount("no roll waits for its value"), 1u);

  // The six gives another roll; a two ends the turn, which only the echo passes.
  PressDie();
  Roll(kMe, 1, 2);
  ASSERT_TRUE(RunUntilSent("req_end_turn", 1));
  EXPECT_EQ(Sent("req_move_update")[1]["origin_value"], "Ring00");
  EXPECT_EQ(Sent("req_end_turn")[0]["turn_id"], "1");
  EXPECT_EQ(match().currTurnID, 1);
  EndTurn(kMe, 1);
  EXPECT_EQ(match().currTurnID, 2);
  t.RunFor(1);
  EXPECT_FALSE(DieOffered());
  EXPECT_TRUE(Shown("GameplayCanvas/On2P/PlayerTwo/DicePlace/DiceHolder/Dice"));
}

TEST_F(OnlineMatchTest, AnotherDevicesRollAndMovesAreReplayedWithTheirCapture) {
  StartTwoSeats(1);
  BeginPlay();
  EndTurn(kMe, 1);
  Place(Token(PlayerColor::Red, 0), "Ring28");
  Roll("17", 2, 6);
  EXPECT_TRUE(die().IsRolling());
  Move("17", 2, 0, 6, "SpawnY0");
  Quiet();
  EXPECT_EQ(Token(PlayerColor::Yellow, 0)->GetCurrentNode()->gameObject()->name(), "Ring26");
  Roll("17", 2, 2);
  Move("17", 2, 0, 2, "Ring26");
  Quiet();
  EXPECT_EQ(Token(PlayerColor::Yellow, 0)->GetCurrentNode()->gameObject()->name(), "Ring28");
  EXPECT_EQ(Token(PlayerColor::Red, 0)->GetCurrentNode()->gameObject()->name(), "SpawnR0");
  EXPECT_TRUE(steps->Has("capture R0 Ring28>SpawnR0"));
  EXPECT_TRUE(Sent("req_move_update").empty()) << "a replay reports nothing";
  EXPECT_EQ(match().currTurnID, 2) << "a replay ends no turn";
}

TEST_F(OnlineMatchTest, AReplayLandsBeforeTheNextEventOfTheServerApplies) {
  StartTwoSeats(1);
  BeginPlay();
  EndTurn(kMe, 1);
  server.Deliver("res_move_update", R"({"status":"1","result":{"user_id":"17","turn_id":"2","dice_value":"6",)"
                                    R"("token_id":"0","origin_value":"SpawnY0","game_id":"g-501"}})");
  server.Deliver("res_end_turn", R"({"status":"1","result":{"user_id":"17","turn_id":"2","game_id":"g-501"}})");
  t.Frame();
  EXPECT_EQ(Token(PlayerColor::Yellow, 0)->GetCurrentNode()->gameObject()->name(), "Ring26");
  EXPECT_EQ(match().currTurnID, 1);
}

TEST_F(OnlineMatchTest, AMoveFromAnotherNodeLeavesFromTheServersNodeAndAMoveToNowhereIsNotReplayed) {
  StartTwoSeats(1);
  BeginPlay();
  EndTurn(kMe, 1);
  Move("17", 2, 0, 2, "Ring30");  // Y0 stands in spawn here
  Quiet();
  EXPECT_EQ(Token(PlayerColor::Yellow, 0)->GetCurrentNode()->gameObject()->name(), "Ring32");
  EXPECT_EQ(LogCount("token Y0 stands on SpawnY0, the move leaves Ring30: it leaves from there"), 1u);

  Place(Token(PlayerColor::Yellow, 1), "HomeY4");
  const std::string before = BoardText();
  Move("17", 2, 1, 4, "HomeY4");
  Quiet();
  EXPECT_EQ(BoardText(), before);
  EXPECT_EQ(LogCount("a roll of 4 takes token Y1 nowhere from HomeY4, move ignored"), 1u);
}

TEST_F(OnlineMatchTest, MalformedForeignAndOutOfOrderEventsAreDroppedWithOneLineAndChangeNothing) {
  StartTwoSeats(1);
  BeginPlay();
  EndTurn(kMe, 1);
  struct Case {
    const char* event;
    Json result;
    const char* line;
  } cases[] = {
      {"res_end_turn", {{"user_id", "17"}, {"turn_id", "7"}, {"game_id", kGameId}}, "no seat with turn ID 7"},
      {"res_dice_update", {{"user_id", "17"}, {"turn_id", "2"}, {"dice_value", "9"}, {"game_id", kGameId}}, "a die of 9"},
      {"res_move_update",
       {{"user_id", "17"}, {"turn_id", "2"}, {"dice_value", "6"}, {"token_id", "9"}, {"origin_value", "SpawnY0"}},
       "has no token 9"},
      {"res_move_update",
       {{"user_id", "17"}, {"turn_id", "2"}, {"dice_value", "6"}, {"token_id", "0"}, {"origin_value", "Nowhere"}},
       "no node named \"Nowhere\""},
      {"res_move_update",
       {{"user_id", "17"}, {"turn_id", "5"}, {"dice_value", "6"}, {"token_id", "0"}, {"origin_value", "SpawnY0"}},
       "no seat with turn ID 5"},
      {"res_move_update",
       {{"user_id", "17"}, {"turn_id", "2"}, {"dice_value", "six"}, {"token_id", "0"}, {"origin_value", "SpawnY0"}},
       "MoveUpdateOn"},
      {"res_end_game", {{"user_id", "17"}, {"players", {{{"player_id", "99"}, {"coins_won", "1000"}}}}},
       "a ranking that names 99"},
      {"res_leave_game", {{"user_id", "17"}, {"turn_id", "9"}, {"players", Json::array({{{"player_id", "42"}}})}},
       "no seat with turn ID 9"},
  };
  const std::string board = BoardText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event + std::string(" ") + c.result.dump());
    const std::size_t before = LogCount(c.line);
    Deliver(c.event, c.result);
    t.RunFor(1);
    EXPECT_EQ(LogCount(c.line), before + 1);
    EXPECT_EQ(BoardText(), board);
    EXPECT_EQ(match().GetCurrentState(), ManagerState::GAMEPLAY);
    EXPECT_EQ(match().currTurnID, 2);
  }
  // And the match goes on.
  Move("17", 2, 0, 6, "SpawnY0");
  Quiet();
  EXPECT_EQ(Token(PlayerColor::Yellow, 0)->GetCurrentNode()->gameObject()->name(), "Ring26");
}

TEST_F(OnlineMatchTest, ALeaveDuringTheLeaversTurnShowsTheBannerPassesTheTurnAndTakesTheTokensOff) {
  StartFourSeats();
  BeginPlay();
  EndTurn(kMe, 1);
  ASSERT_EQ(match().currTurnID, 2);
  Json stay = Json::array({{{"player_id", "42"}, {"turn_id", "1"}}, {{"player_id", "23"}, {"turn_id", "3"}},
                           {{"player_id", "31"}, {"turn_id", "4"}}});
  Deliver("res_leave_game", {{"user_id", "17"}, {"turn_id", "2"}, {"game_id", kGameId}, {"players", stay}});
  t.RunFor(0.5);
  EXPECT_EQ(hud().leaveNotificationController->notificationText->text, "Bo has left the game");
  EXPECT_TRUE(hud().leaveNotificationController->IsOpen());
  EXPECT_EQ(match().currTurnID, 3);
  EXPECT_EQ(Token(PlayerColor::Blue, 0), nullptr);
  EXPECT_FALSE(Shown("GameplayCanvas/OnMultiP/Slot1")) << "Blue's place";
  EXPECT_TRUE(Shown("GameplayCanvas/OnMultiP/Slot2"));
  t.RunFor(3);
  EXPECT_FALSE(hud().leaveNotificationController->IsOpen());

  EndTurn("23", 3);
  EndTurn("31", 4);
  EndTurn(kMe, 1);
  EXPECT_EQ(match().currTurnID, 3) << "the seat that left is skipped";
}

TEST_F(OnlineMatchTest, AnOpponentLeavingATwoSeatMatchEndsItWithThisPlayerFirst) {
  StartTwoSeats(1);
  BeginPlay();
  Deliver("res_leave_game", {{"user_id", "17"}, {"turn_id", "2"}, {"game_id", kGameId},
                             {"players", Json::array({{{"player_id", "42"}, {"turn_id", "1"}}})}});
  ASSERT_EQ(Sent("req_end_game").size(), 1u);
  EXPECT_EQ(Sent("req_end_game")[0]["players"], "42,17");
  EXPECT_EQ(hud().leaveNotificationController->notificationText->text, "Bo has left the game");

  Deliver("res_end_game", {{"user_id", kMe}, {"game_id", kGameId},
                           {"players", {{{"player_id", "42"}, {"coins_won", "1000"}}, {{"player_id", "17"}, {"coins_won", "0"}}}}});
  t.RunFor(1);
  const GameOverPanelController& result = *hud().goPanelController;
  EXPECT_TRUE(Shown("OverlayCanvas/GameOver/PanelOnline"));
  EXPECT_EQ(result.headerTextOnline->text, "Congratulations !");
  EXPECT_EQ(result.nameTextsOnline[0]->text, "Asha");
  EXPECT_EQ(result.nameTextsOnline[1]->text, "Bo");
  EXPECT_EQ(result.coinTextsOnline[0]->text, "1000");
  EXPECT_TRUE(result.winAnimOnline->activeSelf());
  EXPECT_FALSE(timers().isResponseTimerRunning);
  EXPECT_EQ(match().GetCurrentState(), ManagerState::MATCH_END) << "ready for the next match";
}

TEST_F(OnlineMatchTest, ARankingThatStartsWithAnotherPlayerIsBadLuck) {
  StartTwoSeats(2);
  BeginPlay();
  Deliver("res_end_game", {{"user_id", "17"}, {"game_id", kGameId},
                           {"players", {{{"player_id", "17"}, {"coins_won", "1000"}}, {{"player_id", "42"}, {"coins_won", "0"}}}}});
  t.RunFor(1);
  const GameOverPanelController& result = *hud().goPanelController;
  EXPECT_EQ(result.headerTextOnline->text, "Bad Luck");
  EXPECT_EQ(result.nameTextsOnline[0]->text, "Bo");
  EXPECT_TRUE(result.loseAnimOnline->activeSelf());
  EXPECT_FALSE(result.winAnimOnline->activeSelf());
  // A second result changes nothing.
  Deliver("res_end_game", {{"user_id", kMe}, {"game_id", kGameId}, {"players", {{{"player_id", "42"}, {"coins_won", "9"}}}}});
  EXPECT_EQ(result.headerTextOnline->text, "Bad Luck");
}

TEST_F(OnlineMatchTest, AnIdlePlayerGetsFiveAutomaticRollsAndThenLeaves) {
  settings->Set("turnTimeSeconds", "2");
  WithShell();
  StartTwoSeats(1);
  BeginPlay();
  for (int left = 4; left >= 0; --left) {
    SCOPED_TRACE(left);
    const std::size_t rolls = Sent("req_dice_update").size();
    ASSERT_TRUE(RunUntilSent("req_dice_update", rolls + 1, 3)) << "the turn timer rolled";
    EXPECT_EQ(match().autoTurnCounter, left);
    for (int dot = 0; dot < GameManager::kAutoTurns; ++dot) {
      EXPECT_EQ(Shown("GameplayCanvas/On2P/PlayerOne/AutoTurns/Dot" + std::to_string(dot)), dot < left) << dot;
    }
    Roll(kMe, 1, 3);  // nothing can leave spawn: the turn passes
    ASSERT_TRUE(RunUntilSent("req_end_turn", Sent("req_end_turn").size() + 1, 3));
    EndTurn(kMe, 1);
    EndTurn("17", 2);
  }
  ASSERT_TRUE(RunUntilSent("req_leave_game", 1, 3));
  EXPECT_EQ(Sent("req_leave_game")[0]["turn_id"], "1");
  EXPECT_EQ(PopupManager::reference->shownText(), "You didn't take turn in time !");
}

// The others cannot wait for one player: an online match goes on behind the pause menu, which says so.
TEST_F(OnlineMatchTest, ThePauseMenuOfAnOnlineMatchHoldsNothing) {
  settings->Set("turnTimeSeconds", "2");
  StartTwoSeats(1);
  BeginPlay();
  std::string why;
  ASSERT_TRUE(t->eventSystem().Press("GameplayCanvas/TopBar/PauseButton", &why)) << why;
  ASSERT_TRUE(RunUntilSent("req_dice_update", 1, 3)) << "the turn timer ran out behind the menu";
  EXPECT_EQ(t->time().timeScale, 1);
  EXPECT_EQ(t->Find("OverlayCanvas/PauseMenu/Card/Hint")->GetComponent<Text>()->text, PauseMenuPanelController::kOnlineText);
}

TEST_F(OnlineMatchTest, ASlowAnswerWarnsFromHalfTimeAndNoAnswerShowsTheConnectionLostPanel) {
  StartTwoSeats(1);
  BeginPlay();
  auto& banner = *hud().connectionNotificationController;
  PressDie();
  t.RunFor(4.8);
  EXPECT_FALSE(banner.IsOpen());
  t.RunFor(1);
  EXPECT_TRUE(banner.IsOpen());
  EXPECT_EQ(banner.notificationText->text, "Poor Connection");
  Roll(kMe, 1, 6);  // after 6 of 10 seconds
  t.RunFor(2.8);
  EXPECT_TRUE(banner.IsOpen());
  t.RunFor(0.6);
  EXPECT_FALSE(banner.IsOpen());
  EXPECT_FALSE(Shown("OverlayCanvas/ConnectionLost"));

  // The move is reported and never echoed: the wait runs out.
  ASSERT_TRUE(RunUntilSent("req_move_update", 1));
  ASSERT_TRUE(timers().isResponseTimerRunning);
  EXPECT_FALSE(Shown("OverlayCanvas/ConnectionLost"));
  ASSERT_TRUE(t->RunUntil([&] { return !timers().isResponseTimerRunning; }, 11));
  t.Frame();
  EXPECT_GE(timers().currResponseTime, 10);
  EXPECT_TRUE(Shown("OverlayCanvas/ConnectionLost"));
}

}  // namespace
}  // namespace qp::test

namespace qp::test {
namespace {

class FairPlayTest : public OnlineFixture {
 protected:
  static Json Entropy() {
    std::string ab, zf;
    for (int i = 0; i < 16; ++i) ab += "ab", zf += "0f";
    return Json::array({{{"turn_id", "1"}, {"user_id", kMe}, {"entropy", zf}}, {{"turn_id", "2"}, {"user_id", "17"}, {"entropy", ab}}});
  }
  // A match whose server committed to the seed 00 01 ... 1f; the seed gives 1 for roll 1, 6 for roll 2.
  void PlayTwoRolls(int secondRoll) {
    StartTwoSeats(1, {{"dice_commit", "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd"}});
    BeginPlay();
    EndTurn(kMe, 1);
    Roll("17", 2, 1, 1);
    EndTurn("17", 2);
    PressDie();
    Roll(kMe, 1, secondRoll, 2);
    Deliver("res_end_game", {{"user_id", kMe}, {"game_id", kGameId},
                             {"players", {{{"player_id", "42"}, {"coins_won", "200"}}, {{"player_id", "17"}, {"coins_won", "0"}}}},
                             {"dice_seed", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"},
                             {"dice_entropy", Entropy()}});
    t.RunFor(1);
  }
  std::string Verdict() {
    std::string why;
    EXPECT_TRUE(t->eventSystem().Press("OverlayCanvas/GameOver/PanelOnline/Card/VerifyDice", &why)) << why;
    t.Frame();
    return GameplayHUDManager::reference->goPanelController->verifyText->text;
  }
};

TEST_F(FairPlayTest, EachDeviceSendsItsShareOfTheDiceOnceWhenTheMatchStarts) {
  StartTwoSeats(1);
  ASSERT_EQ(Sent("req_dice_entropy").size(), 1u);
  const Json request = Sent("req_dice_entropy")[0];
  std::vector<std::string> members;
  for (const auto& [key, value] : request.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"session_id", "token", "user_id", "game_id", "entropy"}));
  const std::string entropy = request["entropy"];
  EXPECT_EQ(entropy.size(), 32u);
  EXPECT_EQ(entropy.find_first_not_of("0123456789abcdef"), std::string::npos) << entropy;
  BeginPlay();
  t.RunFor(2);
  EXPECT_EQ(Sent("req_dice_entropy").size(), 1u);
}

TEST_F(FairPlayTest, VerifyDiceSaysEveryRollMatchesTheRevealedSeed) {
  PlayTwoRolls(6);
  EXPECT_EQ(match().diceRolls, (std::map<int, int>{{1, 1}, {2, 6}}));
  EXPECT_EQ(Verdict(), "All 2 rolls match the seed the server committed to.");
}

TEST_F(FairPlayTest, VerifyDiceNamesARollThatDoesNotMatch) {
  PlayTwoRolls(5);
  EXPECT_EQ(Verdict(), "Roll 2 does not match: the seed gives 6, the match had 5.");
}

TEST_F(FairPlayTest, TheServersBoardIsTakenOverByADeviceOutOfStep) {
  StartTwoSeats(1);
  BeginPlay();
  Place(Token(PlayerColor::Red, 0), "Ring10");  // out of place
  auto tokens = [](const std::string& r0, const std::string& y0) {
    Json list = Json::array();
    for (int i = 0; i < 4; ++i) {
      list.push_back({{"turn_id", "1"}, {"color_code", "R"}, {"token_id", std::to_string(i)},
                      {"node", i == 0 ? r0 : "SpawnR" + std::to_string(i)}});
      list.push_back({{"turn_id", "2"}, {"color_code", "Y"}, {"token_id", std::to_string(i)},
                      {"node", i == 0 ? y0 : "SpawnY" + std::to_string(i)}});
    }
    return list;
  };
  auto state = [&](const char* turn, const char* due, const char* dice, Json list) {
    return Json{{"game_id", kGameId}, {"turn_id", turn}, {"roll_due", due}, {"dice_value", dice}, {"roll_index", "9"},
                {"sixes", "0"}, {"tokens", std::move(list)}, {"finished", Json::array()}, {"left", Json::array()}};
  };
  Deliver("res_board_state", state("2", "1", "", tokens("Ring05", "Ring30")));
  EXPECT_EQ(Token(PlayerColor::Red, 0)->GetCurrentNode()->gameObject()->name(), "Ring05");
  EXPECT_EQ(Token(PlayerColor::Yellow, 0)->GetCurrentNode()->gameObject()->name(), "Ring30");
  EXPECT_EQ(NodeNamed("Ring10")->GetNodeTokenCount(), 0);
  EXPECT_EQ(match().currTurnID, 2);
  EXPECT_TRUE(Shown("GameplayCanvas/On2P/PlayerTwo/DicePlace/DiceHolder/Dice"));

  // A board naming a node there is not: dropped with one line, nothing moves.
  const std::string before = BoardText();
  Deliver("res_board_state", state("1", "1", "", tokens("Nowhere", "Ring30")));
  EXPECT_EQ(LogCount("no node named \"Nowhere\""), 1u);
  EXPECT_EQ(BoardText(), before);
  // Another match's board is not this one's.
  Json foreign = state("1", "1", "", tokens("Ring01", "Ring30"));
  foreign["game_id"] = "g-other";
  Deliver("res_board_state", foreign);
  EXPECT_EQ(BoardText(), before);

  // The local seat's roll still to be moved with: it moves (the only token out) and reports it.
  Deliver("res_board_state", state("1", "0", "3", tokens("Ring05", "Ring30")));
  ASSERT_TRUE(t->RunUntil([&] { return !Sent("req_move_update").empty(); }, 3));
  EXPECT_EQ(Sent("req_move_update")[0]["origin_value"], "Ring05");
  EXPECT_EQ(Sent("req_move_update")[0]["dice_value"], "3");
}

TEST_F(FairPlayTest, AMoveFromAnotherNodeAsksForTheServersBoard) {
  StartTwoSeats(1);
  BeginPlay();
  EndTurn(kMe, 1);
  Move("17", 2, 0, 2, "Ring30");
  EXPECT_EQ(Sent("req_board_state").size(), 1u);
  EXPECT_EQ(Sent("req_board_state")[0].dump(),
            R"({"session_id":"","token":"","user_id":"42","game_id":"g-501"})");
}

}  // namespace
}  // namespace qp::test
