// SocketManager in a running engine against the official Socket.IO server (socket.io 4 from npm), which
// answers every request with its "res_" event holding the request as it arrived. The client's deadlines
// run on a clock of the test's, so a dropped connection and the reconnection are stepped, not waited for.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "NodeServer.h"
#include "backend/Database.h"
#include "engine/GameObject.h"
#include "online/GameServerTransport.h"
#include "online/SocketManager.h"
#include "shell/Settings.h"
#include "support/ReferenceServer.h"
#include "support/ScriptedEngine.h"
#include "support/TestEngine.h"

namespace qp::test {
namespace {

using Key = Database::Key;
using nlohmann::json;
using namespace std::chrono_literals;

// Distinctive text, so that counting the log lines that hold it shows whether a credential got
// out; the first test expects 0 for this and kSession together.
constexpr const char* kToken = "tok-interop-5e0d";
constexpr const char* kSession = "sess-interop-91ac";

class SocketManagerInterop : public ::testing::Test {
 protected:
  void StartServer(const json& options = json::object()) {
    std::string error;
    server_ = interop::SocketIoServer::Start(options.dump(), error, "request_echo_server.js");
    ASSERT_TRUE(server_.process) << error;
  }

  void StartManager() {
    auto settings = std::make_shared<Settings>();
    settings->Set("gameServerUrl", server_.Url());
    t->services().Provide<Settings>(settings);
    t->services().Provide<GameServerTransport>(std::make_shared<GameServerTransport>(
        GameServerTransport{{}, socketClock_.Function()}));
    Database& db = Database::Ensure();
    db.PutString(Key::USER_ID, "12");
    db.PutString(Key::USER_SESSION_ID, kSession);
    db.PutString(Key::USER_TOKEN, kToken);
    db.PutString(Key::GAME_ID, "g-77");
    db.PutString(Key::USER_NAME, "Asha");
    db.PutString(Key::IS_ALREADY_LOGIN, "1");
    manager_ = GameObject::Create("SocketManager")->AddComponent<SocketManager>();
    // No match runs here, so the echoes are applied without the membership test.
    manager_->verifyResponseIDs = false;
  }

  bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return StepFramesUntil(t.engine(), done, limit);
  }
  // Compares whole lines, so any text added before or after makes it fail; LogCount is the one for
  // fragments.
  bool Logged(const std::string& line) {
    const auto lines = t.log().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::size_t LogCount(const std::string& fragment) {
    std::size_t n = 0;
    for (const auto& line : t.log().lines()) n += line.find(fragment) != std::string::npos;
    return n;
  }
  std::string AllLog() {
    std::string all;
    for (const auto& line : t.log().lines()) all += line + "\n";
    return all;
  }

  interop::SocketIoServer server_;
  ManualSocketClock socketClock_;
  TestEngine t;
  SocketManager* manager_ = nullptr;
};

TEST_F(SocketManagerInterop, EntersTheGameAreaAndReadsTheEchoOfEachRequest) {
  StartServer();
  StartManager();
  ASSERT_TRUE(Until([&] { return manager_->IsSocketConnected(); })) << AllLog();
  EXPECT_TRUE(Logged("Hello, Socket.io~"));
  // The requests below go out after the switch of transport has been logged, not during it.
  ASSERT_TRUE(Until([&] { return LogCount("upgraded to websocket") == 1; })) << AllLog();

  // The members arrive in the order sent, and the echoed credentials stay masked in the log.
  manager_->EnterGameAreaEmit();
  const std::string entered =
      std::string("The Response of Enter Game Area...............") +
      R"({"status":"1","result":{"user_id":"12","session_id":"[redacted]","token":"[redacted]"}})";
  ASSERT_TRUE(Until([&] { return Logged(entered); })) << AllLog();
  // Counts cannot be negative, so a sum of 0 means neither credential stands in any line, those of
  // the request included.
  EXPECT_EQ(LogCount(kToken) + LogCount(kSession), 0u);

  manager_->DiceUpdateEmit("2", "6");
  ASSERT_TRUE(Until([&] { return manager_->diceUpdateDiceAmount == "6"; })) << AllLog();
  EXPECT_EQ(manager_->diceUpdateTurnId, "2");
  // user_id "12" and game_id "g-77" are not arguments of DiceUpdateEmit: they are the values
  // StartManager stored.
  EXPECT_TRUE(Logged(std::string("The Response of Dice Update...............") +
                     R"({"status":"1","result":{"turn_id":"2","dice_value":"6","user_id":"12","game_id":"g-77"}})"));

  // No frame is stepped between the two requests, and only the second one's echo is waited for.
  manager_->MoveUpdateEmit("2", "6", "3", "Ring07");
  manager_->EndTurnEmit("2");
  ASSERT_TRUE(Until([&] { return manager_->endTurnId == "2"; })) << AllLog();
  EXPECT_EQ(manager_->moveUpdateOriginNode, "Ring07") << "the move's echo came first";
  EXPECT_EQ(manager_->moveUpdateTokenId, "3");

  manager_->ChatMessageEmit(-1, "Zo\xc3\xab \xe2\x99\xa5");
  ASSERT_TRUE(Until([&] {
    // The non-ASCII characters are UTF-8 bytes in an ordinary literal between two raw ones,
    // because a raw string would keep the backslashes as text. The integer -1 comes back as the
    // text "-1".
    return LogCount(R"("message":"Zo)"
                    "\xc3\xab \xe2\x99\xa5"
                    R"(","from_name":"Asha","imoji_id":"-1")") == 1;
  })) << AllLog();
}

TEST_F(SocketManagerInterop, AfterADropItReconnectsAndEntersTheGameAreaAgainAndRepeatsNothingElse) {
  StartServer();
  StartManager();
  ASSERT_TRUE(Until([&] { return manager_->IsSocketConnected(); })) << AllLog();
  manager_->EnterGameAreaEmit();
  manager_->DiceUpdateEmit("2", "6");
  ASSERT_TRUE(Until([&] { return manager_->diceUpdateDiceAmount == "6"; })) << AllLog();
  ASSERT_EQ(LogCount("The Response of Enter Game Area"), 1u);

  // The server falls silent for its ping interval and time-out: the client gives the connection up.
  socketClock_.Advance(25000ms + 20000ms);
  ASSERT_TRUE(Until([&] { return Logged("Bye~"); })) << AllLog();
  EXPECT_EQ(LogCount("no ping from the server for 45000 ms"), 1u) << AllLog();
  EXPECT_FALSE(manager_->IsSocketConnected());
  manager_->DiceUpdateEmit("2", "5");
  EXPECT_EQ(LogCount("not connected, \"req_dice_update\" dropped"), 1u);

  // A second later it is back, and the player is in the game area again without being asked.
  socketClock_.Advance(1000ms);
  ASSERT_TRUE(Until([&] { return LogCount("The Response of Enter Game Area") == 2; })) << AllLog();
  EXPECT_TRUE(Logged("Hello, Again! 1"));
  EXPECT_EQ(LogCount("Hello, Socket.io~"), 2u);
  EXPECT_TRUE(Logged(std::string("The Response of Enter Game Area...............") +
                     R"({"status":"1","result":{"user_id":"12","session_id":"[redacted]","token":"[redacted]"}})"));

  // Nothing else was queued or repeated: the dice update sent while down never arrives.
  manager_->EndTurnEmit("2");
  ASSERT_TRUE(Until([&] { return manager_->endTurnId == "2"; })) << AllLog();
  EXPECT_EQ(LogCount("The Response of Dice Update"), 1u) << AllLog();
  EXPECT_EQ(manager_->diceUpdateDiceAmount, "6");
}

}  // namespace
}  // namespace qp::test
