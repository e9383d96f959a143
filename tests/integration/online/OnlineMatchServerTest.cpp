// Online matches between whole games (one App per device, in this process) at a public table of the
// reference server: signed in as guests from the login screen, meeting through the PLAY ONLINE menu and
// played to the result by simulated humans. Every device must see the same board after every move.

#include <gtest/gtest.h>

#include <sstream>

#include "app/sim/OnlineSimRunner.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "match/GameManager.h"
#include "match/GameplayHUDManager.h"
#include "match/LudoBoardManager.h"
#include "match/TokenController.h"
#include "support/ReferenceServer.h"

namespace qp::test {
namespace {

class OnlineMatchServerTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer({}); }
  void StartServer(std::vector<int> testDice) {
    ReferenceServerOptions options;
    // The devices play many times faster than people do.
    options.environment = {{"QUILLOP_SOCKET_EVENTS_PER_SECOND", "5000"}, {"QUILLOP_SOCKET_EVENT_BURST", "5000"}};
    options.testDice = std::move(testDice);
    std::string error;
    server = ReferenceServer::Start(options, &error);
    ASSERT_TRUE(server) << error;
  }
  // What "Verify dice" says on a device's result panel.
  static std::string Verify(sim::OnlineSimRunner& devices, std::size_t device) {
    Engine& engine = devices.engine(device);
    CurrentEngineScope scope(engine);
    // Once the result panel has slid in, the button takes the press.
    EXPECT_TRUE(engine.RunUntil(
        [&] { return engine.eventSystem().Press("OverlayCanvas/GameOver/PanelOnline/Card/VerifyDice"); }, 5));
    engine.Step(0.05);
    return GameplayHUDManager::reference->goPanelController->verifyText->text;
  }

  std::unique_ptr<sim::OnlineSimRunner> Devices(int players) {
    sim::SimOptions o;
    o.mode = GameMode::OnMulti;
    o.players = players;
    o.server = server->url();
    o.seed = 5;
    o.speed = 300;
    // Game time runs up to `speed` times real time, so the game's wait for an answer is given three real
    // seconds: on a loaded machine a slow answer must not bring up the connection-lost panel.
    o.responseSeconds = 3 * o.speed;
    o.matchTimeout = 120;
    auto runner = std::make_unique<sim::OnlineSimRunner>(o, trace);
    std::string error;
    EXPECT_TRUE(runner->Boot(&error)) << error;
    return runner;
  }

  // The headers the devices show, in device order.
  static std::vector<std::string> Headers(const sim::OnlineSimRunner& devices) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < devices.deviceCount(); ++i) {
      const auto& result = devices.trace(i).lastResult;
      out.push_back(result ? result->header : "(none)");
    }
    return out;
  }

  std::unique_ptr<ReferenceServer> server;
  std::ostringstream trace;
};

TEST_F(OnlineMatchServerTest, TwoSeatMatchesEndWithEveryDeviceOnTheSameBoardAfterEveryMove) {
  auto devices = Devices(2);
  for (int match = 0; match < 2; ++match) {
    SCOPED_TRACE(match);
    std::string error;
    ASSERT_TRUE(devices->PlayMatch(&error)) << error;
    const auto boards = devices->LastBoards();
    ASSERT_GT(boards[0].size(), 20u) << "a whole match moves many tokens";
    EXPECT_EQ(boards[0], boards[1]);
    auto headers = Headers(*devices);
    std::sort(headers.begin(), headers.end());
    EXPECT_EQ(headers, (std::vector<std::string>{"Bad Luck", "Congratulations !"}));
  }
  EXPECT_EQ(server->Output().find("over its event rate"), std::string::npos);
}

TEST_F(OnlineMatchServerTest, AFourSeatMatchKeepsEveryBoardTheSameToTheEnd) {
  auto devices = Devices(4);
  std::string error;
  ASSERT_TRUE(devices->PlayMatch(&error)) << error;
  const auto boards = devices->LastBoards();
  for (std::size_t i = 1; i < boards.size(); ++i) EXPECT_EQ(boards[i], boards[0]) << "device " << i;
  auto headers = Headers(*devices);
  EXPECT_EQ(std::count(headers.begin(), headers.end(), "Congratulations !"), 1);
  EXPECT_EQ(std::count(headers.begin(), headers.end(), "Bad Luck"), 3);
}

TEST_F(OnlineMatchServerTest, APlayerWhoLeavesATwoSeatMatchGivesTheOtherTheWin) {
  auto devices = Devices(2);
  devices->BeginMatch();
  std::string error;
  ASSERT_TRUE(devices->RunUntil([&] { return devices->InMatch(0) && devices->InMatch(1); }, &error)) << error;
  // Some moves first, then the second device's player leaves from the pause menu.
  ASSERT_TRUE(devices->RunUntil([&] { return devices->LastBoards()[1].size() >= 6; }, &error)) << error;
  Engine& leaver = devices->engine(1);
  {
    CurrentEngineScope scope(leaver);
    std::string why;
    ASSERT_TRUE(leaver.eventSystem().Press("GameplayCanvas/TopBar/PauseButton", &why)) << why;
  }
  // Once the pause menu has slid in, its leave button takes the press.
  ASSERT_TRUE(devices->RunUntil(
      [&] {
        CurrentEngineScope scope(leaver);
        return leaver.eventSystem().Press("OverlayCanvas/PauseMenu/Card/Leave");
      },
      &error))
      << error;
  ASSERT_TRUE(devices->RunUntil([&] { return devices->MatchOver(); }, &error)) << error;
  EXPECT_EQ(Headers(*devices), (std::vector<std::string>{"Congratulations !", "Bad Luck"}));
}

TEST_F(OnlineMatchServerTest, VerifyDiceFindsEveryRollOfARealMatchFromTheRevealedSeed) {
  auto devices = Devices(2);
  std::string error;
  ASSERT_TRUE(devices->PlayMatch(&error)) << error;
  for (std::size_t i = 0; i < devices->deviceCount(); ++i) {
    const std::string verdict = Verify(*devices, i);
    EXPECT_EQ(verdict.rfind("All ", 0), 0u) << verdict;
    EXPECT_NE(verdict.find(" rolls match the seed the server committed to."), std::string::npos) << verdict;
  }
}

TEST_F(OnlineMatchServerTest, VerifyDiceNamesTheForcedRollsOfATestServer) {
  server.reset();
  StartServer({3, 3, 3});
  auto devices = Devices(2);
  std::string error;
  ASSERT_TRUE(devices->PlayMatch(&error)) << error;
  // The first roll was forced to 3; if the seed would have given 3 too, the second or third was not.
  const std::string verdict = Verify(*devices, 0);
  EXPECT_EQ(verdict.rfind("Roll ", 0), 0u) << verdict;
  EXPECT_NE(verdict.find("does not match: the seed gives "), std::string::npos) << verdict;
  EXPECT_NE(verdict.find(", the match had 3."), std::string::npos) << verdict;
}

TEST_F(OnlineMatchServerTest, ADeviceOutOfPlaceIsBroughtBackToTheServersBoard) {
  auto devices = Devices(2);
  devices->BeginMatch();
  std::string error;
  ASSERT_TRUE(devices->RunUntil([&] { return devices->InMatch(0) && devices->InMatch(1); }, &error)) << error;
  Engine& device = devices->engine(0);
  std::string where;
  {
    CurrentEngineScope scope(device);
    // A token of the other seat still in its spawn square is stood on the ring, as a lost event would.
    TokenController* token = nullptr;
    for (TokenController* t : LudoBoardManager::reference->Tokens()) {
      const int mine = LudoBoardManager::reference->GetMyTurnID();
      if (!token && t->GetPlayerTurnID() != mine && t->GetCurrentNode()->nType == NodeType::SPAWN) token = t;
    }
    ASSERT_NE(token, nullptr);
    where = token->GetCurrentNode()->gameObject()->name();
    token->PlaceOn(LudoBoardManager::reference->GetNodeByName("Ring20"));
    GameManager::reference->RequestBoardState("a test put a token out of place");
  }
  ASSERT_TRUE(devices->RunUntil([&] { return devices->trace(0).boardStates > 0; }, &error)) << error;
  {
    CurrentEngineScope scope(device);
    EXPECT_EQ(LudoBoardManager::reference->GetNodeByName("Ring20")->GetNodeTokenCount(), 0);
    EXPECT_EQ(LudoBoardManager::reference->GetNodeByName(where)->GetNodeTokenCount(), 1);
  }
  ASSERT_TRUE(devices->RunUntil([&] { return devices->MatchOver(); }, &error)) << error;
}

}  // namespace
}  // namespace qp::test
