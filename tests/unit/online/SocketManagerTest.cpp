// SocketManager through the real Socket.IO client, with a scripted Engine.IO connection in place of the
// network and the engine's manual clock as the client's: the requests exactly as they leave, what each
// server event reaches, logs and drops, and what a reconnection sends.

#include "online/SocketManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Database.h"
#include "engine/GameObject.h"
#include "online/GameServerTransport.h"
#include "shell/Settings.h"
#include "support/ScriptedEngine.h"
#include "support/TestEngine.h"

namespace qp::test {
namespace {

using Key = Database::Key;
using namespace std::chrono_literals;

// Every target at once: each call is written down as one line, and the match answers from its fields.
struct Targets final : OnlineMatchTarget, MatchMakingTarget, PrivateRoomTarget, RequestNoticeTarget, GameplayHudTarget {
  // One list serves all five interfaces, so the order of calls across different targets can be
  // checked too.
  std::vector<std::string> calls;
  // The user IDs that belong to the match: 12 is this player and 17 the opponent. Tests use 99 as
  // somebody outside it.
  std::vector<std::string> players{"12", "17"};
  ManagerState state = ManagerState::GAMEPLAY;
  // With both turns at 1, this player is the one whose turn is current, until a test changes
  // either field.
  int currentTurn = 1;
  // Empty stands for a match that has no turn for this player yet.
  std::optional<int> myTurn = 1;

  void Add(std::string call) { calls.push_back(std::move(call)); }
  // Joins with commas, so {"12", "7"} becomes "12,7" and an empty list becomes empty text.
  static std::string Join(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& item : list) out += (out.empty() ? "" : ",") + item;
    return out;
  }

  // The membership answer the manager's guard depends on. It reads the list above, so a test could
  // change who belongs.
  bool VerifyUserID(const std::string& id) const override {
    return std::find(players.begin(), players.end(), id) != players.end();
  }
  ManagerState GetCurrentState() const override { return state; }
  int GetCurrentTurnID() const override { return currentTurn; }
  std::optional<int> GetMyTurnID() const override { return myTurn; }
  // Writes its eight arguments in their order, separated by spaces, with the lists joined by
  // commas. Two seats look like "SetGameData OnVsFriends 2 Ravi,Asha B,G 1,2 17,12 900,1500 4,11",
  // so a swapped argument or a wrong seat order shows up in one comparison.
  void SetGameData(GameMode mode, int numPlayers, std::vector<std::string> names, std::vector<std::string> colors,
                   std::vector<int> turns, std::vector<std::string> ids, std::vector<std::string> coins,
                   std::vector<std::string> xps) override {
    std::string turnText;
    for (int t : turns) turnText += (turnText.empty() ? "" : ",") + std::to_string(t);
    Add("SetGameData " + ModeName(mode) + " " + std::to_string(numPlayers) + " " + Join(names) + " " + Join(colors) +
        " " + turnText + " " + Join(ids) + " " + Join(coins) + " " + Join(xps));
  }
  void SetDiceDataServer(int turn, int dice) override {
    Add("SetDiceDataServer " + std::to_string(turn) + " " + std::to_string(dice));
  }
  void SetPlayerMoveServer(int turn, int token, int dice, const std::string& origin) override {
    Add("SetPlayerMoveServer " + std::to_string(turn) + " " + std::to_string(token) + " " + std::to_string(dice) + " " +
        origin);
  }
  void EndTurnServer(int turn) override { Add("EndTurnServer " + std::to_string(turn)); }
  void HandleMatchEndServerResponse(const std::vector<std::string>& ranks,
                                    const std::vector<std::string>& coins) override {
    Add("HandleMatchEndServerResponse " + Join(ranks) + " " + Join(coins));
  }
  void HandleLeaveOnlineGameServer(int count, int turn) override {
    Add("HandleLeaveOnlineGameServer " + std::to_string(count) + " " + std::to_string(turn));
  }
  void UpdatePlayerEnteredDictionary(const std::string& id) override { Add("UpdatePlayerEnteredDictionary " + id); }
  void InitiateGameplayServer() override { Add("InitiateGameplayServer"); }
  void StopResponseTimer() override { Add("StopResponseTimer"); }

  // Two of the interfaces have a ShowMenu and differ in the parameter: this one takes none, the
  // private room's takes a text. The prefix in the recorded line tells them apart.
  void ShowMenu() override { Add("MatchMaking.ShowMenu"); }
  // The text passed in is not recorded, so the tests check that this call is made but not what it
  // carries. The same holds for the private room's ShowMenu and profile call.
  void UpdateMenuPanel(const std::string&) override { Add("MatchMaking.UpdateMenuPanel"); }
  void WaitForGameStart() override { Add("MatchMaking.WaitForGameStart"); }
  void HideCloseButton() override { Add("MatchMaking.HideCloseButton"); }
  void CloseMenu() override { Add("MatchMaking.CloseMenu"); }
  void CloseMatchMakingPanel() override { Add("MatchMaking.CloseMatchMakingPanel"); }

  void ShowMenu(const std::string&) override { Add("PrivateRoom.ShowMenu"); }
  void SetPublicProfileHolderData(const std::string&) override { Add("PrivateRoom.SetPublicProfileHolderData"); }
  void PlayerLeave(int id, const std::string&) override { Add("PrivateRoom.PlayerLeave " + std::to_string(id)); }
  void JoinRefused(const std::string& reason) override { Add("PrivateRoom.JoinRefused " + reason); }

  void ShowBuddyRequestRecievedNotification(const std::string& name) override { Add("BuddyBanner " + name); }
  void ShowChallengeRecievedNotification(const std::string& name) override { Add("ChallengeBanner " + name); }

  void ShowChatMessage(const std::string& id, const std::string& text) override { Add("ChatText " + id + " " + text); }
  // The overload for an emoji number. It has its own label, so a test sees whether a message was
  // taken as text or as an emoji.
  void ShowChatMessage(const std::string& id, int emoji) override {
    Add("ChatEmoji " + id + " " + std::to_string(emoji));
  }
  void ShowVideoStreamDisplay() override { Add("ShowVideoStreamDisplay"); }
  void HideVideoStreamDisplay() override { Add("HideVideoStreamDisplay"); }
  void ShowAudioCallNotification(const std::string& caller, const std::string& called) override {
    Add("ShowAudioCallNotification " + caller + " " + called);
  }
  // Records who answered first and who had called second, then the answer as a word, so swapped
  // IDs would be noticed.
  void ShowAudioCallAcceptNotification(const std::string& answerer, const std::string& caller, bool accepted) override {
    Add("ShowAudioCallAcceptNotification " + answerer + " " + caller + (accepted ? " accepted" : " refused"));
  }
  void JoinChannelPass(const std::string& channel) override { Add("JoinChannelPass " + channel); }
  void LeaveChannelOnServerResponse() override { Add("LeaveChannelOnServerResponse"); }
  void ShowVideoCallNotification(const std::string& caller, const std::string& called) override {
    Add("ShowVideoCallNotification " + caller + " " + called);
  }
  void ShowVideoCallAcceptNotification(const std::string& answerer, const std::string& caller, bool accepted) override {
    Add("ShowVideoCallAcceptNotification " + answerer + " " + caller + (accepted ? " accepted" : " refused"));
  }
  // The password goes into the recorded calls and not into the log, which a later test searches
  // for it.
  void StartCall(const std::string& password) override { Add("StartCall " + password); }
  void DownloadChatAudio(const std::string& sender, const std::string& url) override {
    Add("DownloadChatAudio " + sender + " " + url);
  }
};

// The fixture stores these two values in the database, and the expected requests are built from
// the same constants.
constexpr const char* kToken = "tok-9c2e71";
constexpr const char* kSession = "sess-4f1b08";

class SocketManagerTest : public ::testing::Test {
 protected:
  SocketManagerTest() {
    auto settings = std::make_shared<Settings>();
    settings->Set("gameServerUrl", "http://127.0.0.1:4999");
    t->services().Provide<Settings>(settings);
    // The client's deadlines follow the frames, so t.RunFor() steps its heartbeat and reconnection.
    t->services().Provide<GameServerTransport>(std::make_shared<GameServerTransport>(GameServerTransport{
        server.Factory(), [clock = &t->clock()] {
          return std::chrono::steady_clock::time_point(
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(clock->Now())));
        }}));
    Database& db = Database::Ensure();
    db.PutString(Key::USER_ID, "12");
    db.PutString(Key::USER_SESSION_ID, kSession);
    db.PutString(Key::USER_TOKEN, kToken);
    db.PutString(Key::GAME_ID, "g-77");
    db.PutString(Key::USER_NAME, "Asha");
  }

  // The manager on its own object, started and connected, its targets recorded.
  void Boot(bool connect = true) {
    manager = GameObject::Create("SocketManager")->AddComponent<SocketManager>();
    manager->targets = {targets, targets, targets, targets, targets};
    t.Frame();
    ASSERT_EQ(server.engines.size(), 1u) << "connects when it starts";
    if (!connect) return;
    server.last().Accept();
    t.Frame();
    ASSERT_TRUE(manager->IsSocketConnected());
  }

  // The server sends `event` with the JSON argument `json`; it is handled in the next frame.
  void Receive(const std::string& event, const std::string& json) {
    server.last().Event(event, json);
    t.Frame();
  }
  // The same with a text argument (a JSON string), for texts that are not JSON.
  void ReceiveText(const std::string& event, const std::string& text) { Receive(event, nlohmann::json(text).dump()); }

  const std::vector<std::string>& Sent() { return server.last().sent; }
  // What was sent after the namespace handshake.
  std::vector<std::string> Requests() { return {Sent().begin() + 1, Sent().end()}; }
  std::vector<std::string> Calls() {
    auto calls = std::move(targets->calls);
    targets->calls.clear();
    return calls;
  }
  std::size_t LogCount(const std::string& fragment) {
    std::size_t n = 0;
    for (const auto& line : t.log().lines()) n += line.find(fragment) != std::string::npos;
    return n;
  }

  TestEngine t;
  ScriptedServer server;
  std::shared_ptr<Targets> targets = std::make_shared<Targets>();
  // Set by Boot and not owned here: the component belongs to its game object.
  SocketManager* manager = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(SocketManagerTest, ConnectsWhenItStartsAndStaysTheOnlyInstanceAcrossScenes) {
  Boot(/*connect=*/false);
  const socketio::ClientOptions& options = server.options;
  EXPECT_EQ(options.url, "http://127.0.0.1:4999");
  EXPECT_EQ(options.connectTimeoutMs, 20000);
  EXPECT_TRUE(options.reconnection);
  EXPECT_EQ(options.reconnectionAttempts, 2147483647);
  EXPECT_EQ(options.reconnectionDelayMs, 1000);
  EXPECT_EQ(options.transports, (Strings{"polling", "websocket"}));
  EXPECT_FALSE(manager->IsSocketConnected());

  server.last().Accept();
  t.Frame();
  EXPECT_TRUE(manager->IsSocketConnected());
  EXPECT_EQ(LogCount("Hello, Socket.io~"), 1u);

  // A second one removes itself; the first survives a scene load.
  GameObject::Create("Another")->AddComponent<SocketManager>();
  t.Frame();
  EXPECT_EQ(SocketManager::Instance, manager);
  EXPECT_EQ(t->Find("Another"), nullptr);
  t->sceneManager().Register({5, "Empty", [](Engine&) {}, {}});
  t->sceneManager().LoadScene(5);
  t.Frame();
  t.Frame();
  EXPECT_EQ(SocketManager::Instance, manager);
  EXPECT_NE(t->Find("SocketManager"), nullptr);
  EXPECT_EQ(server.engines.size(), 1u) << "no second connection from the duplicate";
  EXPECT_TRUE(manager->IsSocketConnected());

  server.last().listener.OnEngineClose("transport close");
  t.Frame();
  EXPECT_FALSE(manager->IsSocketConnected());
  EXPECT_EQ(LogCount("Bye~"), 1u);
}

// Compares whole packets as text, so the order of members and their type count as well as their
// values. Numbers leave as text: CreateTable(4, ...) sends "4". The private table requests send a
// table type of "4" without being given one.
TEST_F(SocketManagerTest, RequestsCarryTheirMembersInOrder) {
  Boot();
  // AcceptVideoCallEmit takes no password as an argument. It sends the one stored here, which
  // normally comes in with a call request.
  manager->videoCallPassword = "pw-5";
  // S and T are the session and token members, ready to paste. Their place among the other members
  // differs from request to request, which is why they are separate pieces.
  const std::string S = std::string(R"("session_id":")") + kSession + "\"";
  const std::string T = std::string(R"("token":")") + kToken + "\"";
  // A row holds a name for failure messages, the call to make and the packet without its leading
  // type digit. Three rows go beyond plain values: an empty ranking still sends "players":"",
  // quotes inside a chat text are escaped, and the invalid byte 0xFF is replaced by U+FFFD, the
  // bytes EF BF BD, so the packet remains valid UTF-8.
  const struct {
    const char* name;
    std::function<void(SocketManager&)> send;
    std::string packet;
  } cases[] = {
      {"EnterGameAreaEmit", [](SocketManager& m) { m.EnterGameAreaEmit(); },
       R"(["req_enter_gamearea",{"user_id":"12",)" + S + "," + T + "}]"},
      {"CreateTable", [](SocketManager& m) { m.CreateTable(4, "B", "1,000"); },
       R"(["req_create_table",{)" + S + "," + T +
           R"(,"table_type":"4","user_id":"12","color_code":"B","entry_fee":"1,000"}])"},
      {"LeaveRoomRequest", [](SocketManager& m) { m.LeaveRoomRequest(); },
       R"(["req_leave_table",{)" + S + "," + T + R"(,"game_id":"g-77"}])"},
      {"PrivateCreateTableEmit", [](SocketManager& m) { m.PrivateCreateTableEmit("Y", "500", "Den"); },
       R"(["req_create_private_table",{)" + S + R"(,"user_id":"12",)" + T +
           R"(,"table_type":"4","color_code":"Y","entry_fee":"500","room_name":"Den"}])"},
      {"PrivateCreateTableChallengeEmit",
       [](SocketManager& m) { m.PrivateCreateTableChallengeEmit("R", "500", "Private Room", "31"); },
       R"(["req_create_private_table",{)" + S + R"(,"user_id":"12",)" + T +
           R"(,"table_type":"4","color_code":"R","entry_fee":"500","room_name":"Private Room"}])"},
      {"PrivateJoinTableRequestEmit", [](SocketManager& m) { m.PrivateJoinTableRequestEmit("G", "K7Q2"); },
       R"(["req_join_private_table",{)" + S + "," + T + R"(,"game_code":"K7Q2","color_code":"G","table_type":"4"}])"},
      {"LeavePrivateTableEmit", [](SocketManager& m) { m.LeavePrivateTableEmit(); },
       R"(["req_leave_private_table",{)" + S + R"(,"user_id":"12",)" + T + R"(,"game_id":"g-77"}])"},
      {"StartGameEmit", [](SocketManager& m) { m.StartGameEmit(GameMode::OnVsFriends); },
       R"(["req_game_start",{)" + S + R"(,"user_id":"12",)" + T + R"(,"game_id":"g-77"}])"},
      {"DiceUpdateEmit", [](SocketManager& m) { m.DiceUpdateEmit("2", "6"); },
       R"(["req_dice_update",{"turn_id":"2","dice_value":"6","user_id":"12","game_id":"g-77"}])"},
      {"MoveUpdateEmit", [](SocketManager& m) { m.MoveUpdateEmit("2", "6", "3", "Ring07"); },
       R"(["req_move_update",{"turn_id":"2","dice_value":"6","origin_value":"Ring07","token_id":"3","user_id":"12","game_id":"g-77"}])"},
      {"EndTurnEmit", [](SocketManager& m) { m.EndTurnEmit("3"); },
       R"(["req_end_turn",{)" + S + "," + T + R"(,"user_id":"12","game_id":"g-77","turn_id":"3"}])"},
      {"EndGameEmit", [](SocketManager& m) { m.EndGameEmit({"12", "7", "3"}); },
       R"(["req_end_game",{)" + S + "," + T + R"(,"user_id":"12","game_id":"g-77","players":"12,7,3"}])"},
      {"EndGameEmit of nobody", [](SocketManager& m) { m.EndGameEmit({}); },
       R"(["req_end_game",{)" + S + "," + T + R"(,"user_id":"12","game_id":"g-77","players":""}])"},
      {"LeaveOnlineGameEmit", [](SocketManager& m) { m.LeaveOnlineGameEmit("4"); },
       R"(["req_leave_game",{)" + S + "," + T + R"(,"user_id":"12","game_id":"g-77","turn_id":"4"}])"},
      {"ChatMessageEmit", [](SocketManager& m) { m.ChatMessageEmit(-1, "gg \"wp\" \xc3\xa9"); },
       R"(["req_chat",{)" + S + R"(,"user_id":"12",)" + T +
           R"(,"game_id":"g-77","message":"gg \"wp\" é","from_name":"Asha","imoji_id":"-1"}])"},
      {"ChatMessageEmit of broken text", [](SocketManager& m) { m.ChatMessageEmit(3, "a\xff"); },
       R"(["req_chat",{)" + S + R"(,"user_id":"12",)" + T +
           R"(,"game_id":"g-77","message":"a)"
           "\xef\xbf\xbd"
           R"(","from_name":"Asha","imoji_id":"3"}])"},
      {"RequestBuddyEmit", [](SocketManager& m) { m.RequestBuddyEmit("17"); },
       R"(["req_buddy_request",{)" + S + "," + T + R"(,"friend_id":"17"}])"},
      {"AcceptBuddyEmit", [](SocketManager& m) { m.AcceptBuddyEmit("17", "12", "C"); },
       R"(["req_accept_buddy",{)" + S + "," + T + R"(,"from_user_id":"17","to_user_id":"12","request_status":"C"}])"},
      {"ChallengeRequestEmit", [](SocketManager& m) { m.ChallengeRequestEmit("31", "K7Q2"); },
       R"(["req_challange_request",{)" + S + "," + T + R"(,"friend_id":"31","game_code":"K7Q2","user_id":"12"}])"},
      {"AcceptChallengeRequestEmit", [](SocketManager& m) { m.AcceptChallengeRequestEmit("31", "12", "A", "K7Q2"); },
       R"(["req_accept_challange",{)" + S + "," + T +
           R"(,"from_user_id":"31","to_user_id":"12","request_status":"A","game_code":"K7Q2"}])"},
      {"VideoCallRequestEmit", [](SocketManager& m) { m.VideoCallRequestEmit("17"); },
       R"(["req_videocall",{"from_user_id":"12","to_usr_id":"17","game_id":"g-77"}])"},
      {"AcceptVideoCallEmit", [](SocketManager& m) { m.AcceptVideoCallEmit("17", false); },
       R"(["req_accept_videocall",{"from_user_id":"12","to_usr_id":"17","game_id":"g-77","password":"pw-5","accept_status":"R"}])"},
      {"SendAudioEmit", [](SocketManager& m) { m.SendAudioEmit("http://h/api/audio/ab.wav"); },
       R"(["req_send_audio",{"game_id":"g-77","user_id":"12","audiofilename":"http://h/api/audio/ab.wav"}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.send(*manager);
    // No frame runs between the call and this check, so a request has to leave at once while
    // connected. The added 2 marks it as an event packet.
    EXPECT_EQ(Sent().back(), "2" + c.packet);
  }
  // One packet for a row plus the namespace request from connecting. A request that sent something
  // extra would pass the check of the last packet but fail here.
  EXPECT_EQ(Sent().size(), std::size(cases) + 1);
}

TEST_F(SocketManagerTest, RequestsKeepTheirSideEffectsAndLogLines) {
  Boot();
  manager->StartGameEmit(GameMode::OnVsFriends);
  EXPECT_EQ(manager->currGameMode, GameMode::OnVsFriends);
  // The friend's ID is not part of the packet that leaves. It is kept with the flag, because the
  // challenge can go out only once the server has answered with the room's code.
  manager->PrivateCreateTableChallengeEmit("R", "500", "Private Room", "31");
  EXPECT_TRUE(manager->isChallengeTable);
  EXPECT_EQ(manager->challengeTableFriendID, "31");
  // Creating a plain room must clear the flag. Otherwise the answer to this room would send a
  // challenge to the friend of the earlier one.
  manager->PrivateCreateTableEmit("R", "500", "Den");
  EXPECT_FALSE(manager->isChallengeTable) << "a plain room is no challenge";
  manager->AcceptChallengeRequestEmit("31", "12", "A", "K7Q2");
  // The accepted code is remembered for the server's answer, which leads to joining that room.
  EXPECT_EQ(manager->challengeAcceptGameCode, "K7Q2");
  manager->ChallengeRequestEmit("31", "Z9");
  manager->EndGameEmit({"12", "7", "3"});
  manager->VideoCallRequestEmit("17");

  // A copy, so the positions found below all refer to the same list.
  const Strings lines = t.log().lines();
  // Gives the index of the first line that equals the text exactly, or the number of lines when
  // there is none. The loop below therefore tests for an index smaller than that number.
  const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
  for (const char* line : {"StartGameEmit -> Asking server to start game", "Sending Room Code : Z9",
                           "END GAME EMIT -> 'players' (playerRank) = 12,7,3", "To User ID - 17", "g-77"}) {
    EXPECT_LT(at(line), static_cast<long>(lines.size())) << line;
  }
  EXPECT_EQ(at("g-77"), at("To User ID - 17") + 1) << "the game ID is logged after the call request";
}

TEST_F(SocketManagerTest, RequestsWhileDisconnectedAreNeitherQueuedNorRepeated) {
  Boot(/*connect=*/false);
  manager->DiceUpdateEmit("1", "6");
  manager->EnterGameAreaEmit();
  server.last().Accept();
  t.Frame();
  EXPECT_EQ(Sent(), Strings{"0"});
  EXPECT_EQ(LogCount("not connected"), 2u);
}

// Beyond "nothing is sent again": a reconnected socket belongs to nobody on the server, so a logged-in
// player enters the game area again, and a match they sit in goes on.
TEST_F(SocketManagerTest, AfterAReconnectionALoggedInPlayerEntersTheGameAreaAgain) {
  Database::Ensure().PutString(Key::IS_ALREADY_LOGIN, "1");
  Boot();
  t.RunFor(1);
  EXPECT_EQ(Requests(), Strings{}) << "the first connection sends nothing by itself";

  server.last().listener.OnEngineClose("ping timeout");
  t.RunFor(0.9);
  EXPECT_EQ(server.engines.size(), 1u) << "the client waits its reconnection delay, on the engine's clock";
  t.RunFor(0.2);
  ASSERT_EQ(server.engines.size(), 2u);
  server.last().Accept();
  t.Frame();
  EXPECT_EQ(Requests(), Strings{std::string(R"(2["req_enter_gamearea",{"user_id":"12","session_id":")") + kSession +
                                R"(","token":")" + kToken + R"("}])"});
  EXPECT_EQ(LogCount("Hello, Again! 1"), 1u);
  EXPECT_EQ(LogCount("entering the game area again"), 1u);
  EXPECT_EQ(LogCount(kToken) + LogCount(kSession), 0u);

  // Logged out, or never given a session: nobody to bind.
  for (const auto& [loggedIn, token] : {std::pair{"0", kToken}, std::pair{"1", ""}}) {
    SCOPED_TRACE(std::string(loggedIn) + " " + token);
    Database::Ensure().PutString(Key::IS_ALREADY_LOGIN, loggedIn);
    Database::Ensure().PutString(Key::USER_TOKEN, token);
    server.last().listener.OnEngineClose("transport close");
    t.RunFor(1.1);
    server.last().Accept();
    t.Frame();
    EXPECT_EQ(Requests(), Strings{});
    EXPECT_TRUE(manager->IsSocketConnected());
  }
}

// The first line of every handler, for an event that is not even JSON.
TEST_F(SocketManagerTest, EveryHandlerLogsItsLabelDotsAndTheEvent) {
  Boot();
  const struct {
    const char* event;
    const char* line;
  } cases[] = {
      {"res_enter_gamearea", "The Response of Enter Game Area..............."},
      {"res_create_table", "The Response of Create Table..............."},
      {"res_leave_table", "The Response of Leave Room..............."},
      {"res_create_private_table", "The Response of Create Private Room..............."},
      {"res_join_private_table", "The Response of Private Join Room..............."},
      {"res_leave_private_table", "The Response of Leave Private Table..............."},
      {"res_game_start", "The Response of Game Start..............."},
      {"res_dice_update", "The Response of Dice Update..............."},
      {"res_move_update", "The Response of Move Update..............."},
      {"res_end_turn", "The Response of End Turn..............."},
      {"res_end_game", "The Response of End Game..............."},
      {"res_leave_game", "The Response of Leave Game..............."},
      {"res_dice_entropy", "The Response of Dice Entropy..............."},
      {"res_board_state", "The Response of Board State..............."},
      {"res_chat", "The Response of Chat Room..............."},
      {"res_buddy_request", "The Response of Buddy Request..............."},
      {"res_accept_buddy", "The Response of Accept Buddy Request..............."},
      {"res_challange_request", "The Response of Challenge Request..............."},
      {"res_accept_challange", "The Response of Challenge Accept..............."},
      {"res_send_audio", "The Response of Send Audio..............."},
      {"res_videocall", "The Response of Video Call Request............"},
      {"res_accept_videocall", "The Response of Accept Video Call............"},
      {"res_disconnect", "The Response of Player Disconnect............"},
      {"catch-response", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    t.log().Clear();
    ReceiveText(c.event, "no json <3");
    const Strings lines = t.log().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), std::string(c.line) + "no json <3");
    const bool dropsIt =
        c.line[0] != '\0' && std::string(c.event) != "res_enter_gamearea" && std::string(c.event) != "res_disconnect";
    EXPECT_EQ(lines.size(), dropsIt ? 2u : 1u) << t.log().lines().back();
    if (dropsIt) {
      EXPECT_NE(lines.back().find("not a JSON object, event dropped"), std::string::npos) << lines.back();
    }
  }
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(manager->ResponseHandlers().size(), std::size(cases));
}

TEST_F(SocketManagerTest, OnlyAStatusWhoseTextIsOneIsApplied) {
  Boot();
  // The statuses are pieces of JSON to paste in: the first is a string with its quotes, the second
  // a bare number.
  const struct {
    const char* status;
    bool applied;
  } cases[] = {{R"("1")", true}, {"1", true},     {R"("0")", false}, {"0", false},
               {"1.0", false},   {"true", false}, {"null", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // User 12 belongs to the match and the turn is a number, so the status alone decides whether
    // the event is applied.
    Receive("res_end_turn", std::string(R"({"status":)") + c.status + R"(,"result":{"user_id":"12","turn_id":"2"}})");
    EXPECT_EQ(Calls(), c.applied ? (Strings{"EndTurnServer 2", "StopResponseTimer"}) : Strings{});
    // The two accepted rows come first and leave "2" behind, so the third row also shows that a
    // refused event clears the old value.
    EXPECT_EQ(manager->endTurnId, c.applied ? "2" : "");
  }
}

// A rejected match event leaves its fields empty, whatever an earlier event put in them, and does not
// stop the response timer.
TEST_F(SocketManagerTest, MatchEventsClearTheirFieldsOnEntry) {
  Boot();
  // Reads the six fields afresh at each call. The origin node is left out because it follows
  // another rule, checked at the end.
  const auto fields = [&] {
    return Strings{manager->diceUpdateTurnId,  manager->diceUpdateDiceAmount, manager->moveUpdateTurnId,
                   manager->moveUpdateTokenId, manager->moveUpdateDiceAmount, manager->endTurnId};
  };
  Receive("res_dice_update", R"({"status":"1","result":{"user_id":"12","turn_id":"1","dice_value":"6"}})");
  Receive(
      "res_move_update",
      R"({"status":"1","result":{"user_id":"12","turn_id":"1","token_id":"2","dice_value":"6","origin_value":"SpawnR2"}})");
  Receive("res_end_turn", R"({"status":"1","result":{"user_id":"12","turn_id":"1"}})");
  // Fills the fields with valid events first, since clearing could not be seen on empty ones.
  EXPECT_EQ(fields(), (Strings{"1", "6", "1", "2", "6", "1"}));
  EXPECT_EQ(manager->moveUpdateOriginNode, "SpawnR2");
  // The match is told first and the response timer is stopped afterwards, for all three events.
  EXPECT_EQ(Calls(), (Strings{"SetDiceDataServer 1 6", "StopResponseTimer", "SetPlayerMoveServer 1 2 6 SpawnR2",
                              "StopResponseTimer", "EndTurnServer 1", "StopResponseTimer"}));

  // Three reasons to refuse an event: a failed status, a user outside the match and a turn that is
  // no integer. One result serves the three events because a handler reads just the members it
  // needs.
  const struct {
    const char* why;
    const char* result;  // the same "result" for all three events
    const char* status;
  } rejected[] = {
      {"failed", R"({"user_id":"12","turn_id":"2","token_id":"1","dice_value":"3"})", R"("0")"},
      {"stranger", R"({"user_id":"99","turn_id":"2","token_id":"1","dice_value":"3"})", R"("1")"},
      {"no number", R"({"user_id":"12","turn_id":"two","token_id":"1","dice_value":"3"})", R"("1")"},
  };
  for (const auto& r : rejected) {
    SCOPED_TRACE(r.why);
    Receive("res_dice_update", std::string(R"({"status":)") + r.status + R"(,"result":)" + r.result + "}");
    Receive("res_move_update", std::string(R"({"status":)") + r.status + R"(,"result":)" + r.result + "}");
    Receive("res_end_turn", std::string(R"({"status":)") + r.status + R"(,"result":)" + r.result + "}");
    // The first row shows that old values are removed. The later rows start from empty fields and
    // show that the refused event's own values don't stay behind.
    EXPECT_EQ(fields(), Strings(6, ""));
    // No call at all also means no StopResponseTimer, so a bad event can't pass for the answer the
    // timer waits for.
    EXPECT_TRUE(Calls().empty());
  }
  EXPECT_EQ(manager->moveUpdateOriginNode, "SpawnR2") << "the origin is not cleared on entry";
}

TEST_F(SocketManagerTest, MalformedEventsAreDroppedOneByOneWithOneLine) {
  Boot();
  // A match start is refused while the match is in GAMEPLAY. In this state it gets as far as
  // reading the seats, where the row with turn "B" has to fail.
  targets->state = ManagerState::LOAD_SCENE;
  // The expected line names the handler, the member and the text that could not be read, with an
  // absent member shown as empty. The last two rows have no readable object: one is an array, the
  // other a string that holds broken JSON.
  const struct {
    const char* event;
    std::string json;
    const char* line;
  } cases[] = {
      {"res_dice_update", R"({"status":"1","result":{"user_id":"12","turn_id":"1","dice_value":"6.0"}})",
       R"(SocketManager -> DiceUpdateOn -> dice_value = "6.0", event dropped)"},
      {"res_move_update",
       R"({"status":"1","result":{"user_id":"12","turn_id":"1","dice_value":"6","origin_value":"Ring01"}})",
       R"(SocketManager -> MoveUpdateOn -> token_id = "", event dropped)"},
      {"res_end_turn", R"({"status":"1","result":{"user_id":"twelve","turn_id":"1"}})",
       R"(SocketManager -> EndTurnOn -> user_id = "twelve", event dropped)"},
      {"res_leave_game", R"({"result":{"turn_id":"x","players":[{}]}})",
       R"(SocketManager -> LeaveGameOn -> turn_id = "x", event dropped)"},
      {"res_leave_private_table", R"({"status":"1","result":{"user_id":"","players":[]}})",
       R"(SocketManager -> LeavePrivateTableResponse -> user_id = "", event dropped)"},
      {"res_chat", R"({"status":"1","result":{"user_id":"12","imoji_id":"smile","message":""}})",
       R"(SocketManager -> ChatMessageResponse -> imoji_id = "smile", event dropped)"},
      {"res_game_start",
       R"({"status":"1","result":{"game_players":[{"player_id":"12","turn_id":"1"},{"player_id":"17","turn_id":"B"}]}})",
       R"(SocketManager -> GameStartResponse -> a seat with turn_id = "B", event dropped)"},
      {"res_dice_update", R"([{"status":"1"}])", "SocketManager -> DiceUpdateOn -> not a JSON object, event dropped"},
      {"res_chat", R"("{\"status\":\"1\",")",
       "SocketManager -> ChatMessageResponse -> not a JSON object, event dropped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    t.log().Clear();
    Receive(c.event, c.json);
    const Strings lines = t.log().lines();
    // The first line is the handler's label with the event, the second the reason for dropping it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back(), c.line);
    EXPECT_TRUE(Calls().empty());
  }
  // The handlers of later events are unaffected.
  Receive("res_leave_game", R"({"result":{"turn_id":"3","players":[{}]}})");
  // A count of 1 for the one entry in the list, even though that entry is empty, and then turn 3.
  EXPECT_EQ(Calls(), (Strings{"HandleLeaveOnlineGameServer 1 3", "StopResponseTimer"}));
  EXPECT_TRUE(manager->IsSocketConnected());
}

// With the switch on, a guarded event that names anyone outside the current match is dropped without a
// word; with it off every such event is applied.
TEST_F(SocketManagerTest, TheMembershipSwitchGuardsMatchEventsCallsAndVideo) {
  Boot();
  const struct {
    const char* event;
    const char* json;
    Strings applied;
  } cases[] = {
      {"res_dice_update",
       R"({"status":"1","result":{"user_id":"99","turn_id":"1","dice_value":"6"}})",
       {"SetDiceDataServer 1 6", "StopResponseTimer"}},
      {"res_move_update",
       R"({"status":"1","result":{"user_id":"99","turn_id":"1","token_id":"0","dice_value":"6","origin_value":"SpawnR0"}})",
       {"SetPlayerMoveServer 1 0 6 SpawnR0", "StopResponseTimer"}},
      {"res_end_turn",
       R"({"status":"1","result":{"user_id":"99","turn_id":"1"}})",
       {"EndTurnServer 1", "StopResponseTimer"}},
      {"res_end_game",
       R"({"status":"1","result":{"user_id":"99","players":[{"player_id":"17","coins_won":"900"}]}})",
       {"HandleMatchEndServerResponse 17 900", "StopResponseTimer"}},
      {"res_chat",
       R"({"status":"1","result":{"user_id":"99","imoji_id":"-4","message":"12"}})",
       {"ShowAudioCallNotification 99 12"}},
      {"res_chat",
       R"({"status":"1","result":{"user_id":"17","imoji_id":"-4","message":"99"}})",
       {"ShowAudioCallNotification 17 99"}},
      {"res_chat",
       R"({"status":"1","result":{"user_id":"17","imoji_id":"-5","message":"A99","game_id":"g-77"}})",
       {"ShowAudioCallAcceptNotification 17 99 accepted", "JoinChannelPass g-77"}},
      {"res_chat", R"({"status":"1","result":{"user_id":"99","imoji_id":"-6"}})", {"LeaveChannelOnServerResponse"}},
      {"res_videocall",
       R"({"status":"1","result":{"from_user_id":"12","to_usr_id":"99","password":"pw-long-1"}})",
       {"ShowVideoCallNotification 12 99"}},
      {"res_accept_videocall",
       R"({"status":"1","result":{"from_user_id":"99","to_usr_id":"12","accept_status":"R"}})",
       {"ShowVideoCallAcceptNotification 99 12 refused"}},
  };
  for (bool on : {true, false}) {
    manager->verifyResponseIDs = on;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(on ? "on: " : "off: ") + c.json);
      t.log().Clear();
      Receive(c.event, c.json);
      EXPECT_EQ(Calls(), on ? Strings{} : c.applied);
      if (on) {
        // The event's response line; a call's control message also says why it was dropped.
        const bool call = std::string(c.event) == "res_chat";
        EXPECT_EQ(t.log().lines().size(), call ? 2u : 1u);
        if (call) {
          EXPECT_EQ(LogCount("not a player of this match") + LogCount("not both players of this match"), 1u);
        }
      }
    }
  }
  // Text, emojis and the video switch are not guarded.
  manager->verifyResponseIDs = true;
  Receive("res_chat", R"({"status":"1","result":{"user_id":"99","imoji_id":"-1","message":"hi"}})");
  Receive("res_chat", R"({"status":"1","result":{"user_id":"99","imoji_id":"3","message":""}})");
  EXPECT_EQ(Calls(), (Strings{"ChatText 99 hi", "ChatEmoji 99 3"}));
}

TEST_F(SocketManagerTest, WithoutAMatchNoUserIdBelongsToIt) {
  Boot();
  // Takes away the match alone and leaves the other targets in place.
  manager->targets.match.reset();
  Receive("res_dice_update", R"({"status":"1","result":{"user_id":"12","turn_id":"1","dice_value":"6"}})");
  // User 12 is this very player, but with no match to ask, the ID counts as foreign and the event
  // is refused.
  EXPECT_EQ(manager->diceUpdateTurnId, "");
  Receive("res_game_start",
          R"({"status":"1","result":{"game_players":[{"player_id":"12","color_code":"R","turn_id":"1"}]}})");
  EXPECT_EQ(manager->playerId, Strings{"12"}) << "a match start is not refused for want of a match";
  // The handshake needs the match to know whose turn is current. Without one it logs that it isn't
  // ready and does nothing more.
  Receive("res_chat", R"({"status":"1","result":{"user_id":"17","imoji_id":"-3","message":"#ResposePlayerEntered"}})");
  EXPECT_EQ(LogCount("I am not yet ready"), 1u);
}

TEST_F(SocketManagerTest, MatchStartFillsTheSeatsAfterEmptyingThem) {
  Boot();
  // The state in which a start is accepted. The second half of the test switches to GAMEPLAY to
  // have one refused.
  targets->state = ManagerState::LOAD_SCENE;
  // The two lists are matched by position: entry 0 of the first gives ID 17, colour B and turn 1,
  // and entry 0 of the second gives that seat its name, picture, coins and level.
  const std::string start = R"({"status":"1","result":{
      "game_players":[{"player_id":"17","color_code":"B","turn_id":"1"},{"player_id":"12","color_code":"G","turn_id":"2"}],
      "players":[{"first_name":"Ravi","user_image":"http://i/17.png","coins":"900","xp_level":"4"},
                 {"first_name":"Asha","user_image":"http://i/12.png","coins":"1500","xp_level":"11"}]}})";
  // The event doesn't say which kind of match it starts. The mode set here is the one passed on to
  // the match.
  manager->currGameMode = GameMode::OnVsFriends;
  Receive("res_game_start", start);
  EXPECT_EQ(Calls(), Strings{"SetGameData OnVsFriends 2 Ravi,Asha B,G 1,2 17,12 900,1500 4,11"});
  // The turns are kept twice, as the text that came in and as integers.
  EXPECT_EQ(manager->turnId, (Strings{"1", "2"}));
  EXPECT_EQ(manager->turnIdsInt, (std::vector<int>{1, 2}));
  EXPECT_EQ(manager->GetProfilePicURL("12"), "http://i/12.png");
  // An unknown user gives no value instead of an empty address, so a caller can tell the two
  // apart.
  EXPECT_EQ(manager->GetProfilePicURL("5"), std::nullopt);

  // A second start once the match runs: dropped with the switch on, but the seats are emptied first.
  targets->state = ManagerState::GAMEPLAY;
  Receive("res_game_start", start);
  EXPECT_TRUE(Calls().empty());
  // Emptying comes before the test of the state, so a refused start still costs the manager its
  // seats.
  EXPECT_TRUE(manager->playerId.empty() && manager->playerImage.empty() && manager->turnIdsInt.empty());
  // With the switch off the state is not tested either, and the same event sets up the match a
  // second time. It stays off for the rest of the test, which lets the last event through in
  // GAMEPLAY.
  manager->verifyResponseIDs = false;
  Receive("res_game_start", start);
  EXPECT_EQ(Calls().size(), 1u) << "set up again with the switch off";

  // A failed start empties them too; a seat repeated takes its last picture; a picture missing is none.
  Receive("res_game_start", R"({"status":"0","result":{}})");
  EXPECT_TRUE(manager->playerId.empty() && manager->xp.empty());
  // Three seats but two entries with pictures. User 12 holds the first two seats, so "b" replaces
  // "a", and user 17 in the third has no entry to take a picture from.
  Receive("res_game_start", R"({"status":"1","result":{
      "game_players":[{"player_id":"12","turn_id":"1"},{"player_id":"12","turn_id":"2"},{"player_id":"17","turn_id":"3"}],
      "players":[{"user_image":"a"},{"user_image":"b"}]}})");
  EXPECT_EQ(manager->GetProfilePicURL("12"), "b");
  EXPECT_EQ(manager->GetProfilePicURL("17"), std::nullopt);
}

TEST_F(SocketManagerTest, EndAndLeaveOfTheMatch) {
  Boot();
  Receive("res_end_game", R"({"status":"1","result":{"user_id":"12","players":[]}})");
  // The response timer isn't stopped either, as that would appear among the calls.
  EXPECT_TRUE(Calls().empty()) << "a ranking of nobody is ignored";
  Receive(
      "res_end_game",
      R"({"status":"1","result":{"user_id":"17","players":[{"player_id":"17","coins_won":"1800"},{"player_id":"12","coins_won":"0"}]}})");
  // The order of the list is the ranking. The IDs and the coins are passed on as two lists that
  // match by position.
  EXPECT_EQ(Calls(), (Strings{"HandleMatchEndServerResponse 17,12 1800,0", "StopResponseTimer"}));
  EXPECT_EQ(manager->endGamePlayerRank, (Strings{"17", "12"}));
  EXPECT_EQ(manager->endGameCoinsWon, (Strings{"1800", "0"}));
  EXPECT_EQ(LogCount("player_id = 17 | coins_won = 1800"), 1u);

  // A leave is applied without a status or membership test; only the number of players left counts.
  Receive("res_leave_game", R"({"status":"0","result":{"user_id":"99","turn_id":"2","players":[{"user_id":"12"}]}})");
  EXPECT_EQ(Calls(), (Strings{"HandleLeaveOnlineGameServer 1 2", "StopResponseTimer"}));
  EXPECT_EQ(manager->leaveGamePlayerCount, 1);
  EXPECT_EQ(manager->leaveGameTurnId, 2);
  // Without a list the count is 0, and the event is still passed on. The turn is the one member it
  // can't do without.
  Receive("res_leave_game", R"({"result":{"turn_id":"4"}})");
  EXPECT_EQ(Calls(), (Strings{"HandleLeaveOnlineGameServer 0 4", "StopResponseTimer"}));
}

TEST_F(SocketManagerTest, ACompleteTableIsStartedFiveSecondsLaterByThePlayerTheServerNames) {
  Boot();
  // A table with status "W" opens the menu, sets the mode to OnMulti and stores the game's ID for
  // later requests.
  Receive("res_create_table", R"({"status":"1","result":{"game_id":"t-1","game_status":"W","player_id":"17"}})");
  EXPECT_EQ(Calls(), (Strings{"MatchMaking.ShowMenu", "MatchMaking.UpdateMenuPanel"}));
  EXPECT_EQ(manager->currGameMode, GameMode::OnMulti);
  EXPECT_EQ(Database::Ensure().GetString(Key::GAME_ID), "t-1");

  // Another player is named: this client waits and sends nothing.
  Receive("res_create_table", R"({"status":"1","result":{"game_id":"t-1","game_status":"C","player_id":"17"}})");
  EXPECT_EQ(Calls(), (Strings{"MatchMaking.ShowMenu", "MatchMaking.UpdateMenuPanel", "MatchMaking.WaitForGameStart",
                              "MatchMaking.HideCloseButton"}));
  // Longer than the five seconds after which the named player would send the start, so a request
  // sent by mistake would be caught.
  t.RunFor(6);
  EXPECT_EQ(Requests(), Strings{});

  // This player is named: the start request follows 5 seconds later, not before.
  Receive("res_create_table", R"({"status":"1","result":{"game_id":"t-2","game_status":"C","player_id":"12"}})");
  // ShowMenu is absent this time: the named player's menu is updated without being opened again.
  EXPECT_EQ(Calls(),
            (Strings{"MatchMaking.UpdateMenuPanel", "MatchMaking.WaitForGameStart", "MatchMaking.HideCloseButton"}));
  EXPECT_EQ(LogCount("Invoking Start Game"), 1u);
  // Changes the mode while the start is pending. The check after the request shows that the
  // delayed start sets it back to OnMulti itself.
  manager->currGameMode = GameMode::PvM;
  // The runs of 4.9 and 0.2 seconds put the request on either side of the five-second mark.
  t.RunFor(4.9);
  EXPECT_EQ(Requests(), Strings{});
  t.RunFor(0.2);
  ASSERT_EQ(Requests().size(), 1u);
  // Tests the beginning of the packet and then the game ID alone, since the complete packet is
  // compared in the test of all requests.
  EXPECT_EQ(Requests()[0].rfind(R"(2["req_game_start",)", 0), 0u) << Requests()[0];
  EXPECT_NE(Requests()[0].find(R"("game_id":"t-2")"), std::string::npos);
  EXPECT_EQ(manager->currGameMode, GameMode::OnMulti);
  EXPECT_EQ(LogCount("Starting Game"), 1u);

  // Four events and just two calls among them. The first still stores its game ID although its
  // status letter is new, while the failed one after it must not store t-4.
  Receive("res_create_table", R"({"status":"1","result":{"game_id":"t-3","game_status":"E"}})");
  Receive("res_create_table", R"({"status":"0","result":{"game_id":"t-4","game_status":"W"}})");
  Receive("res_leave_table", R"({"status":"1","result":{}})");
  Receive("res_leave_table", R"({"status":"0","result":{}})");
  EXPECT_EQ(Calls(), (Strings{"MatchMaking.CloseMenu", "MatchMaking.CloseMatchMakingPanel"}));
  EXPECT_EQ(Database::Ensure().GetString(Key::GAME_ID), "t-3");
}

TEST_F(SocketManagerTest, PrivateRoomsAndTheChallengeThatWaitsForOne) {
  Boot();
  manager->PrivateCreateTableChallengeEmit("R", "500", "Private Room", "31");
  const std::size_t before = Sent().size();
  const std::string created =
      R"({"status":"1","result":{"room_name":"Private Room","game_id":"p-5","game_code":"K7Q2","player_id":"12"}})";
  Receive("res_create_private_table", created);
  EXPECT_EQ(Calls(), Strings{"PrivateRoom.ShowMenu"});
  EXPECT_EQ(LogCount("Enter into the Create Private Table..........Private Room"), 1u);
  EXPECT_EQ(Database::Ensure().GetString(Key::GAME_ID), "p-5");
  EXPECT_EQ(Database::Ensure().GetString(Key::ROOM_NAME), "Private Room");
  EXPECT_FALSE(manager->isChallengeTable);
  ASSERT_EQ(Sent().size(), before + 1);
  EXPECT_EQ(Sent().back().rfind(R"(2["req_challange_request",)", 0), 0u);
  EXPECT_NE(Sent().back().find(R"("friend_id":"31","game_code":"K7Q2","user_id":"12")"), std::string::npos);
  Receive("res_create_private_table", created);
  EXPECT_EQ(Sent().size(), before + 1) << "the challenge goes once";

  // "player_id" names the creator.
  Receive("res_join_private_table", R"({"status":"1","result":{"game_id":"p-6","room_name":"Den","player_id":"31"}})");
  EXPECT_EQ(LogCount("The Joiner........................................."), 1u);
  Receive("res_join_private_table", R"({"status":"1","result":{"game_id":"p-6","room_name":"Den","player_id":"12"}})");
  EXPECT_EQ(LogCount("The Creator........................................."), 1u);
  EXPECT_EQ(Calls(),
            (Strings{"PrivateRoom.ShowMenu", "PrivateRoom.ShowMenu", "PrivateRoom.SetPublicProfileHolderData"}));
  EXPECT_EQ(manager->currGameMode, GameMode::OnVsFriends);
  EXPECT_EQ(Database::Ensure().GetString(Key::ROOM_NAME), "Den");
  // A refused join is the one failure the room hears of: the player typed a code and waits.
  Receive("res_join_private_table", R"({"status":"0","result":{"message":"room not found"}})");
  EXPECT_EQ(Calls().back(), "PrivateRoom.JoinRefused room not found");
  EXPECT_EQ(Database::Ensure().GetString(Key::ROOM_NAME), "Den");

  Receive("res_leave_private_table", R"({"status":"1","result":{"user_id":"31","players":[]}})");
  Receive("res_leave_private_table", R"({"status":"0","result":{"user_id":"31","players":[]}})");
  EXPECT_EQ(Calls(), Strings{"PrivateRoom.PlayerLeave 31"});
}

TEST_F(SocketManagerTest, ChatIsDispatchedOnItsCode) {
  Boot();
  // The code in imoji_id picks the meaning of the message. -1 is text and 3 an emoji, given as
  // text or as a number. -2 turns the video display on or off by an exact word. -4 announces an
  // audio call to the user in the message, -5 answers one and -6 ends it.
  const struct {
    const char* result;
    Strings calls;
  } cases[] = {
      {R"({"user_id":"17","imoji_id":"-1","message":"nice roll"})", {"ChatText 17 nice roll"}},
      {R"({"user_id":"17","imoji_id":"3","message":""})", {"ChatEmoji 17 3"}},
      {R"({"user_id":"17","imoji_id":3})", {"ChatEmoji 17 3"}},
      {R"({"user_id":"17","imoji_id":"-2","message":"videoOn"})", {"ShowVideoStreamDisplay"}},
      {R"({"user_id":"17","imoji_id":"-2","message":"videoOff"})", {"HideVideoStreamDisplay"}},
      {R"({"user_id":"17","imoji_id":"-2","message":"video"})", {}},
      {R"({"user_id":"17","imoji_id":"-4","message":"12"})", {"ShowAudioCallNotification 17 12"}},
      {R"({"user_id":"12","imoji_id":"-5","message":"A17","game_id":"g-77"})",
       {"ShowAudioCallAcceptNotification 12 17 accepted", "JoinChannelPass g-77"}},
      {R"({"user_id":"12","imoji_id":"-5","message":"R17","game_id":"g-77"})",
       {"ShowAudioCallAcceptNotification 12 17 refused"}},
      {R"({"user_id":"12","imoji_id":"-5","message":"","game_id":"g-77"})", {}},
      {R"({"user_id":"17","imoji_id":"-6"})", {"LeaveChannelOnServerResponse"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    // The answer to a call packs two things into its message: "A17" is an A for accepted followed
    // by the caller's ID 17, and "R17" is a refusal. Just the accepted one joins the channel,
    // which is named after the game ID. An empty answer is ignored.
    Receive("res_chat", std::string(R"({"status":"1","result":)") + c.result + "}");
    EXPECT_EQ(Calls(), c.calls);
  }
  // One of the three answers among the rows is an acceptance, so the line appears once.
  EXPECT_EQ(LogCount("Accepting Audio Call"), 1u);
  EXPECT_EQ(LogCount("Ending Audio Call"), 1u);
  Receive("res_chat", R"({"status":"0","result":{"user_id":"17","imoji_id":"-1","message":"x"}})");
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SocketManagerTest, TheStartHandshakeAnswersAndReports) {
  Boot();
  // Sends a chat event with code -3 from player 17. The message is one of the fixed words by which
  // the clients agree that everybody is in the match.
  const auto handshake = [&](const char* message) {
    Receive("res_chat",
            std::string(R"({"status":"1","result":{"user_id":"17","imoji_id":"-3","message":")") + message + "\"}}");
  };
  // The board is being prepared but play hasn't begun, so saying that this player has entered
  // would be too early.
  targets->state = ManagerState::READY_BOARD;
  handshake("#QueryAllPlayerEntered");
  EXPECT_EQ(Requests(), Strings{}) << "no answer before GAMEPLAY";
  targets->state = ManagerState::GAMEPLAY;
  handshake("#QueryAllPlayerEntered");
  ASSERT_EQ(Requests().size(), 1u);
  // The answer travels as an ordinary chat request with the same code, and carries this player's
  // name.
  EXPECT_NE(Requests()[0].find(R"("message":"#ResposePlayerEntered","from_name":"Asha","imoji_id":"-3")"),
            std::string::npos);

  // The starter (its turn is the current one) notes who answered; the others do not.
  handshake("#ResposePlayerEntered");
  // The current turn is now 2 while this player's is still 1, so the second answer must not be
  // noted. One call for the two messages is the proof.
  targets->currentTurn = 2;
  handshake("#ResposePlayerEntered");
  EXPECT_EQ(Calls(), Strings{"UpdatePlayerEnteredDictionary 17"});
  handshake("#StartGame");
  targets->currentTurn = 1;
  handshake("#StartGame");
  handshake("#Hello");
  // The start word came twice, once with this player's turn not current and once with it current,
  // and the match was started one time. The unknown word adds nothing.
  EXPECT_EQ(Calls(), Strings{"InitiateGameplayServer"});

  // Without a turn of its own, this player can't tell whether it is the starter, so neither word
  // may have an effect.
  targets->myTurn.reset();
  handshake("#ResposePlayerEntered");
  handshake("#StartGame");
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(LogCount("I am not yet ready"), 1u);
}

TEST_F(SocketManagerTest, BuddyRequestsReplaceThePendingList) {
  Boot();
  // Collects a copy of the list at each firing, so its size tells how often the event fired and
  // its entries what the subscribers saw.
  std::vector<std::vector<SocketManager::RequestBuddy>> seen;
  manager->acceptBuddyEvent.AddListener([&](const auto& list) { seen.push_back(list); });

  // The friend_id says whom the event is for. With 17 instead of 12 the list stays as it was and
  // no banner is shown.
  Receive(
      "res_buddy_request",
      R"({"result":{"friend_id":"17","requests":[{"id":"1","first_name":"Zed","from_user_id":"5","to_user_id":"17"}]}})");
  EXPECT_TRUE(manager->requestBuddyLst.empty()) << "a request for another player";
  EXPECT_TRUE(Calls().empty());

  // The second entry gives its sender as a number and the others as text. Both must read as
  // integers.
  Receive("res_buddy_request", R"({"result":{"friend_id":"12","requests":[
      {"id":"1","first_name":"Ravi","from_user_id":"17","to_user_id":"12","user_image":"http://i/17.png"},
      {"id":"2","first_name":"Mina","from_user_id":18,"to_user_id":"12"},
      {"id":"3","first_name":"Olu","from_user_id":"19","to_user_id":"12"}]}})");
  EXPECT_EQ(Calls(), (Strings{"BuddyBanner Ravi", "BuddyBanner Mina", "BuddyBanner Olu"}));
  ASSERT_EQ(manager->requestBuddyLst.size(), 3u);
  // Refers into the list itself, so it is good just until the next event replaces the list.
  const auto& first = manager->requestBuddyLst[0];
  EXPECT_EQ(first.requestBuddyId, 1);
  EXPECT_EQ(first.requestBuddyName, "Ravi");
  EXPECT_EQ(first.requestBuddyFromUserId, 17);
  EXPECT_EQ(first.requestBuddyToUserId, 12);
  EXPECT_EQ(first.requestBuddyImageURL, "http://i/17.png");
  EXPECT_EQ(manager->requestBuddyLst[1].requestBuddyFromUserId, 18);
  EXPECT_EQ(LogCount("requestBuddyName = Mina"), 1u) << "each entry is logged";
  // A new request shows banners, while subscribers hear of the list when an answer arrives.
  EXPECT_TRUE(seen.empty()) << "a request redraws nothing";

  // The answer's list, read with "name", replaces it and reaches the subscribers.
  Receive("res_accept_buddy", R"({"status":"0","result":{"requests":[
      {"id":"2","name":"Mina","from_user_id":"18","to_user_id":"12"},{"id":"3","name":"Olu","from_user_id":"19","to_user_id":"12"}]}})");
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].size(), 2u);
  EXPECT_EQ(seen[0][0].requestBuddyName, "Mina");
  EXPECT_EQ(manager->requestBuddyLst.size(), 2u);
  EXPECT_TRUE(Calls().empty()) << "no banners for an answer";

  // An entry whose IDs are no integers ends the reading: what came before it stays, nobody is told.
  Receive("res_buddy_request", R"({"result":{"friend_id":"12","requests":[
      {"id":"4","first_name":"Ana","from_user_id":"20","to_user_id":"12"},
      {"id":"x","first_name":"Bad","from_user_id":"21","to_user_id":"12"},
      {"id":"6","first_name":"Cy","from_user_id":"22","to_user_id":"12"}]}})");
  EXPECT_EQ(Calls(), Strings{"BuddyBanner Ana"});
  EXPECT_EQ(manager->requestBuddyLst.size(), 1u);
  EXPECT_EQ(LogCount(R"(BuddyRequestOn -> a request with id = "x")"), 1u);
  // The very first entry can't be read, so the new list is empty. The number of firings stays at
  // one, because a broken answer must not make the subscribers redraw.
  Receive("res_accept_buddy",
          R"({"result":{"requests":[{"id":"7","name":"Di","from_user_id":"23","to_user_id":"-"}]}})");
  EXPECT_TRUE(manager->requestBuddyLst.empty());
  EXPECT_EQ(seen.size(), 1u);
  // A missing list is not an error: it counts as empty and the subscribers are told.
  Receive("res_accept_buddy", R"({"result":{}})");
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].empty()) << "no requests: an empty list";
}

TEST_F(SocketManagerTest, ChallengesForThisPlayerAndJoiningAnOpenOne) {
  Boot();
  int joins = 0;
  // Keeps the length of the list at each firing, which is enough to tell the redraws apart.
  std::vector<std::size_t> redrawn;
  manager->joinChallengeEvent.AddListener([&] { ++joins; });
  manager->acceptChallengeEvent.AddListener([&](const auto& list) { redrawn.push_back(list.size()); });

  // The second entry is addressed to user 40 and is passed over. Unlike an unreadable entry it
  // doesn't end the reading, and the third is still taken in.
  Receive("res_challange_request", R"({"result":{"requests":[
      {"from_user_id":"31","to_user_id":"12","first_name":"Kai","user_image":"http://i/31.png","game_code":"K7Q2"},
      {"from_user_id":"31","to_user_id":"40","first_name":"Kai","game_code":"K7Q2"},
      {"from_user_id":"33","to_user_id":"12","first_name":"Lea","game_code":"M3X9"}]}})");
  EXPECT_EQ(Calls(), (Strings{"ChallengeBanner Kai", "ChallengeBanner Lea"}));
  ASSERT_EQ(manager->requestChallengeLst.size(), 2u);
  const auto& kai = manager->requestChallengeLst[0];
  // The buddy and the sender are the same person: both fields are filled from from_user_id.
  EXPECT_EQ(kai.requestChallengeBuddyId, 31);
  EXPECT_EQ(kai.requestChallengeFromUserId, 31);
  EXPECT_EQ(kai.requestChallengeToUserId, 12);
  EXPECT_EQ(kai.requestChallengeBuddyName, "Kai");
  EXPECT_EQ(kai.requestChallengeImageURL, "http://i/31.png");
  EXPECT_EQ(kai.requestChallengeRoomCode, "K7Q2");

  // Accepting, then the server's answer: the list is redrawn and an open room is joined, in red.
  manager->AcceptChallengeRequestEmit("31", "12", "A", "K7Q2");
  Receive("res_accept_challange", R"({"status":"1","result":{"game_status":"closed","requests":[]}})");
  // The list is redrawn even though the room is closed, and no join follows.
  EXPECT_EQ(redrawn, std::vector<std::size_t>{0});
  EXPECT_EQ(joins, 0);
  // Has no status, and its entry has no code. An open room is enough to join with the code
  // remembered from accepting.
  Receive(
      "res_accept_challange",
      R"({"result":{"game_status":"open","requests":[{"from_user_id":"33","to_user_id":"12","first_name":"Lea"}]}})");
  EXPECT_EQ(redrawn, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(joins, 1);
  EXPECT_TRUE(Calls().empty()) << "no banners for an answer";
  EXPECT_EQ(Sent().back().rfind(R"(2["req_join_private_table",)", 0), 0u);
  EXPECT_NE(Sent().back().find(R"("game_code":"K7Q2","color_code":"R","table_type":"4")"), std::string::npos);

  // Nobody listening: the join still goes. A broken entry ends the event before it.
  manager->acceptChallengeEvent.RemoveAllListeners();
  manager->joinChallengeEvent.RemoveAllListeners();
  const std::size_t before = Sent().size();
  Receive("res_accept_challange", R"({"result":{"game_status":"open"}})");
  EXPECT_EQ(Sent().size(), before + 1);
  // The sender "3.5" is not an integer, so the event ends before the join although the room is
  // open.
  Receive("res_accept_challange",
          R"({"result":{"game_status":"open","requests":[{"from_user_id":"3.5","to_user_id":"12"}]}})");
  EXPECT_EQ(Sent().size(), before + 1);
}

TEST_F(SocketManagerTest, VideoCallsKeepTheirPasswordOutOfTheLog) {
  Boot();
  // The call is for user 99, who is outside the match, so nothing is shown. The password is kept
  // even so.
  Receive("res_videocall",
          R"({"status":"1","result":{"from_user_id":"17","to_usr_id":"99","password":"call-s3cr3t-77"}})");
  EXPECT_EQ(manager->videoCallPassword, "call-s3cr3t-77") << "stored before the membership test";
  EXPECT_TRUE(Calls().empty());
  Receive("res_videocall", R"({"status":"0","result":{"from_user_id":"17","to_usr_id":"12","password":"other"}})");
  EXPECT_EQ(manager->videoCallPassword, "call-s3cr3t-77") << "a failed request changes nothing";
  Receive("res_accept_videocall",
          R"({"status":"1","result":{"from_user_id":"12","to_usr_id":"17","accept_status":"A"}})");
  // The notice comes first and then the call itself, started with the password stored from the
  // earlier request, as the answer carries none.
  EXPECT_EQ(Calls(), (Strings{"ShowVideoCallAcceptNotification 12 17 accepted", "StartCall call-s3cr3t-77"}));
  // This player's own acceptance sends the stored password along, with "A" as the status where a
  // refusal sends "R".
  manager->AcceptVideoCallEmit("17", true);
  EXPECT_NE(Sent().back().find(R"("password":"call-s3cr3t-77","accept_status":"A")"), std::string::npos);
  // The password arrived in an event, went to a target and left in a request, and must not show up
  // in the log on that whole way.
  EXPECT_EQ(LogCount("call-s3cr3t-77"), 0u);
  // Both call requests are still logged with their label, so it is the password that is left out
  // and not the line.
  EXPECT_EQ(LogCount("The Response of Video Call Request............"), 2u);

  // Has no status and is applied even so. The sender and the address are kept in the manager and
  // passed on for download.
  Receive("res_send_audio", R"({"result":{"user_id":"17","audio_filename":"http://h/api/audio/ab.wav"}})");
  EXPECT_EQ(Calls(), Strings{"DownloadChatAudio 17 http://h/api/audio/ab.wav"});
  EXPECT_EQ(manager->audioSenderID, "17");
  EXPECT_EQ(manager->audioUrl, "http://h/api/audio/ab.wav");
}

}  // namespace
}  // namespace qp::test
