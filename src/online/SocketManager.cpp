#include "online/SocketManager.h"

#include <nlohmann/json.hpp>

#include "backend/BackendAddress.h"
#include "backend/Database.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SingleInstance.h"
#include "online/GameServerTransport.h"
#include "platform/socketio/Client.h"
#include "shell/Settings.h"

namespace qp {

using Key = Database::Key;
using online::ServerEvent;

InstanceField<SocketManager> SocketManager::Instance;

namespace {

// The constructor registers the delayed call under this name and CreateTableResponse invokes it by
// the same name. One constant keeps the two from drifting apart, which the compiler would not
// notice with plain strings.
constexpr const char* kStartGameOnlineMulti = "StartGameOnlineMulti";

// Reads the value at the moment of the call and keeps no copy in this class, so a request sent
// after a new table or sign-in carries the values stored by then.
std::string Stored(Key key) { return Database::Ensure().GetString(key); }

// The first line of every handler: "The Response of <label>", its dots and the event's text.
std::string ResponseLine(const char* label, const std::string& data, int dots = 15) {
  // ResponseLine("Chat Room", "{}", 3) gives "The Response of Chat Room...{}". dots must not be
  // negative, since the cast to an unsigned size would turn -1 into an enormous length.
  return "The Response of " + std::string(label) + std::string(static_cast<std::size_t>(dots), '.') + data;
}

// Lets handlers call a target without a null check: an unset pointer yields a stand-by Empty
// object instead. Empty has to derive from Target for the two sides of the choice to share a type.
// The reference does not extend the target's life, so use it within the handler and do not store
// it.
template <class Target, class Empty>
Target& Or(const std::shared_ptr<Target>& target) {
  // Static because a reference to it is returned and must outlive the call. There is one per pair
  // of types, shared by every caller that finds its target unset.
  static Empty empty;
  return target ? *target : empty;
}

// Getting a reference from this or the helpers below does not show that a real target is attached;
// with t.match unset the call lands on NoMatchTarget.
OnlineMatchTarget& Match(const SocketTargets& t) { return Or<OnlineMatchTarget, NoMatchTarget>(t.match); }
MatchMakingTarget& MatchMaking(const SocketTargets& t) {
  return Or<MatchMakingTarget, NoMatchMakingTarget>(t.matchMaking);
}
PrivateRoomTarget& PrivateRoom(const SocketTargets& t) {
  return Or<PrivateRoomTarget, NoPrivateRoomTarget>(t.privateRoom);
}
RequestNoticeTarget& Notices(const SocketTargets& t) {
  return Or<RequestNoticeTarget, NoRequestNoticeTarget>(t.notices);
}
GameplayHudTarget& Hud(const SocketTargets& t) { return Or<GameplayHudTarget, NoGameplayHudTarget>(t.hud); }

}  // namespace

SocketManager::SocketManager() {
  // Registered at construction so that the name is known before any server answer can invoke it.
  RegisterInvokable(kStartGameOnlineMulti, [this] { StartGameOnlineMulti(); });
}

SocketManager::~SocketManager() = default;

std::span<const SocketManager::ResponseHandler> SocketManager::ResponseHandlers() {
  static constexpr ResponseHandler kHandlers[] = {
      {"catch-response", &SocketManager::CatchResponse},
      {"res_enter_gamearea", &SocketManager::EnterGameAreaResponse},
      {"res_create_table", &SocketManager::CreateTableResponse},
      {"res_leave_table", &SocketManager::LeaveRoomResponse},
      {"res_create_private_table", &SocketManager::PrivateCreateTableResponse},
      {"res_join_private_table", &SocketManager::PrivateJoinTableResponse},
      {"res_leave_private_table", &SocketManager::LeavePrivateTableResponse},
      {"res_game_start", &SocketManager::GameStartResponse},
      {"res_dice_update", &SocketManager::DiceUpdateOn},
      {"res_move_update", &SocketManager::MoveUpdateOn},
      {"res_end_turn", &SocketManager::EndTurnOn},
      {"res_end_game", &SocketManager::EndGameOn},
      {"res_leave_game", &SocketManager::LeaveGameOn},
      {"res_dice_entropy", &SocketManager::DiceEntropyOn},
      {"res_board_state", &SocketManager::BoardStateOn},
      {"res_chat", &SocketManager::ChatMessageResponse},
      {"res_buddy_request", &SocketManager::BuddyRequestOn},
      {"res_accept_buddy", &SocketManager::AcceptBuddyOn},
      {"res_challange_request", &SocketManager::ChallengeRequestOn},
      {"res_accept_challange", &SocketManager::AcceptChallengeOn},
      {"res_videocall", &SocketManager::VideoCallRequestOn},
      {"res_accept_videocall", &SocketManager::AcceptVideoCallOn},
      {"res_send_audio", &SocketManager::SendAudioOn},
      {"res_disconnect", &SocketManager::PlayerDisconnectOn},
  };
  return kHandlers;
}

// ---- lifecycle ----

void SocketManager::Awake() {
  // A manager that fails to claim the slot stops here, so only the one that holds it is asked to
  // survive scene loads.
  if (!ClaimSingleInstance(Instance, this)) return;
  engine().DontDestroyOnLoad(gameObject());
}

void SocketManager::Start() { Connect(); }

// The order matters: the pump's lambda dereferences socket without a check, so the pump has to be
// gone before the client is destroyed. An id of 0 means that no pump was added, as when the object
// is destroyed before Start.
void SocketManager::OnDestroy() {
  if (pumpId_ != 0) engine().RemovePump(pumpId_);
  pumpId_ = 0;
  // The client's callbacks capture this, so it must not outlive the manager. From here on Emit
  // logs and drops, and IsSocketConnected answers false.
  socket.reset();
  ReleaseSingleInstance(Instance, this);
}

void SocketManager::Connect() {
  const Settings* settings = engine().services().Get<Settings>();
  socketio::ClientOptions options;
  options.url = settings ? settings->Get("gameServerUrl") : "";
  if (options.url.empty()) options.url = kDefaultServerUrl;
  if (settings) options.caFile = settings->Get("gameServerCaFile");
  // The game's connection: give up on an attempt after 20 s, retry every second without end, open with
  // long-polling and move to a WebSocket.
  options.connectTimeoutMs = 20000;
  options.reconnection = true;
  options.reconnectionAttempts = 2147483647;
  options.reconnectionDelayMs = 1000;
  options.transports = {"polling", "websocket"};

  const auto* transport = engine().services().Get<GameServerTransport>();
  socket = transport ? std::make_unique<socketio::Client>(std::move(options), transport->factory, transport->clock)
                     : std::make_unique<socketio::Client>(std::move(options));
  socket->SetLogger([this](const std::string& line) { Log(line); });
  socket->OnConnect([this] { Log("Hello, Socket.io~"); });
  socket->OnReconnect([this](int attempt) {
    Log("Hello, Again! " + std::to_string(attempt));
    EnterGameAreaAgain();
  });
  socket->OnDisconnect([this](const std::string&) { Log("Bye~"); });
  for (const ResponseHandler& handler : ResponseHandlers()) {
    socket->On(handler.event, [this, handle = handler.handle](const std::string& data) { (this->*handle)(data); });
  }
  socket->Connect();
  pumpId_ = engine().AddPump([this] { socket->Poll(); });
}

// Also answers before Start and after OnDestroy, when there is no client: both count as not
// connected.
bool SocketManager::IsSocketConnected() const { return socket && socket->IsConnected(); }

// Looks up the seat with this ID in the lists filled by GameStartResponse and returns the picture
// at the same index. The search runs from the end, so for IDs {"7", "9", "7"} a query for "7"
// gives picture 2, not 0. An unknown ID gives nullopt.
std::optional<std::string> SocketManager::GetProfilePicURL(const std::string& uID) const {
  // The test happens before the decrement, so the unsigned index cannot wrap: a size of 3 visits
  // 2, 1, 0 and a size of 0 visits nothing.
  for (std::size_t i = playerId.size(); i-- > 0;) {
    if (playerId[i] != uID) continue;
    // IDs and pictures come from two separate arrays of the start event, so there may be fewer
    // pictures than seats. A seat without one gives nullopt rather than a read past the end.
    if (i < playerImage.size()) return playerImage[i];
    return std::nullopt;
  }
  return std::nullopt;
}

void SocketManager::Log(const std::string& line) const { engine().console().Log(line); }

// Only logs; the caller has to leave the handler itself. It returns void so that handlers can
// write "return Drop(...)" in one step. A line looks like "SocketManager -> EndTurnOn -> not a
// JSON object, event dropped".
void SocketManager::Drop(const char* handler, const std::string& why) const {
  Log("SocketManager -> " + std::string(handler) + " -> " + why + ", event dropped");
}

template <class T>
bool SocketManager::Admit(const char* handler, const online::Reading<T>& reading) const {
  if (reading) return true;
  if (!reading.failed()) Drop(handler, reading.why());
  return false;
}

// With verifyResponseIDs off every ID passes and the match is not asked. With it on, the match
// target decides, which may be the stand-by one when no match is attached.
bool SocketManager::Verified(const std::string& id) const {
  return !verifyResponseIDs || Match(targets).VerifyUserID(id);
}

bool SocketManager::InGameplay() const { return Match(targets).GetCurrentState() == ManagerState::GAMEPLAY; }

// ---- requests ----

void SocketManager::Emit(const char* event, std::initializer_list<std::pair<const char*, std::string>> members) {
  // The ordered type keeps the members in the order the caller listed them. All values are
  // strings, so numbers go out quoted, as in "table_type":"4".
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, value] : members) object[name] = value;
  // Text the player typed may hold broken UTF-8; it goes out with replacement characters.
  const std::string text = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // Before Start and after OnDestroy there is no client, and the request is dropped rather than
  // kept for later. A client that exists but is not connected still gets the event; this method
  // does not check the connection.
  if (!socket) {
    Log("SocketManager -> Emit -> not started, \"" + std::string(event) + "\" dropped");
    return;
  }
  socket->Emit(event, text);
}

void SocketManager::EnterGameAreaEmit() {
  // The session goes along so that the server can tie this connection to the signed-in player.
  Emit("req_enter_gamearea", {{"user_id", Stored(Key::USER_ID)},
                              {"session_id", Stored(Key::USER_SESSION_ID)},
                              {"token", Stored(Key::USER_TOKEN)}});
}

void SocketManager::EnterGameAreaAgain() {
  // A player the server still holds a seat for is bound again within its grace period; without a
  // login there is nobody to bind.
  if (Stored(Key::IS_ALREADY_LOGIN) != "1" || Stored(Key::USER_TOKEN).empty()) return;
  Log("SocketManager -> Reconnect -> entering the game area again");
  EnterGameAreaEmit();
}

// The player count is sent as decimal text, so 4 becomes "4". The new game's ID is not known yet;
// CreateTableResponse stores it when the answer arrives.
void SocketManager::CreateTable(int numberofPlayer, const std::string& playerColor, const std::string& entryFee) {
  Emit("req_create_table", {{"session_id", Stored(Key::USER_SESSION_ID)},
                            {"token", Stored(Key::USER_TOKEN)},
                            {"table_type", std::to_string(numberofPlayer)},
                            {"user_id", Stored(Key::USER_ID)},
                            {"color_code", playerColor},
                            {"entry_fee", entryFee}});
}

// Names the table by the GAME_ID that the last table or room answer stored. The matchmaking panel
// stays open until LeaveRoomResponse sees a successful answer.
void SocketManager::LeaveRoomRequest() {
  Emit("req_leave_table", {{"session_id", Stored(Key::USER_SESSION_ID)},
                           {"token", Stored(Key::USER_TOKEN)},
                           {"game_id", Stored(Key::GAME_ID)}});
}

void SocketManager::PrivateCreateTableEmit(const std::string& _colorCode, const std::string& entryFee,
                                           const std::string& roomName) {
  // Clears a flag left over from a challenge room whose answer failed or never came. Otherwise
  // this ordinary room would send a challenge to the friend chosen back then.
  isChallengeTable = false;
  CreatePrivateTableRequest(_colorCode, entryFee, roomName);
}

void SocketManager::PrivateCreateTableChallengeEmit(const std::string& _colorCode, const std::string& entryFee,
                                                    const std::string& roomName, const std::string& friendID) {
  // The answer sends the challenge once the room has its code.
  challengeTableFriendID = friendID;
  // Flag and friend are set before the request goes out, so they are in place when the answer
  // arrives. Only one friend is remembered: a second call before the answer replaces the first.
  isChallengeTable = true;
  CreatePrivateTableRequest(_colorCode, entryFee, roomName);
}

void SocketManager::CreatePrivateTableRequest(const std::string& _colorCode, const std::string& entryFee,
                                              const std::string& roomName) {
  // Shared by the plain and the challenge variant, which differ only in the flag they set first.
  // Private tables are always requested with table_type "4".
  Emit("req_create_private_table", {{"session_id", Stored(Key::USER_SESSION_ID)},
                                    {"user_id", Stored(Key::USER_ID)},
                                    {"token", Stored(Key::USER_TOKEN)},
                                    {"table_type", "4"},
                                    {"color_code", _colorCode},
                                    {"entry_fee", entryFee},
                                    {"room_name", roomName}});
}

// Used for a code passed in by a caller and by AcceptChallengeOn, which supplies the code of the
// challenge just accepted. The answer brings the game ID that later requests need.
void SocketManager::PrivateJoinTableRequestEmit(const std::string& _colorCode, const std::string& gameCode) {
  Emit("req_join_private_table", {{"session_id", Stored(Key::USER_SESSION_ID)},
                                  {"token", Stored(Key::USER_TOKEN)},
                                  {"game_code", gameCode},
                                  {"color_code", _colorCode},
                                  {"table_type", "4"}});
}

void SocketManager::LeavePrivateTableEmit() {
  Emit("req_leave_private_table", {{"session_id", Stored(Key::USER_SESSION_ID)},
                                   {"user_id", Stored(Key::USER_ID)},
                                   {"token", Stored(Key::USER_TOKEN)},
                                   {"game_id", Stored(Key::GAME_ID)}});
}

void SocketManager::StartGameEmit(GameMode mode) {
  // Set before the request because GameStartResponse passes currGameMode to the match and does not
  // read a mode from the event.
  currGameMode = mode;
  Emit("req_game_start", {{"session_id", Stored(Key::USER_SESSION_ID)},
                          {"user_id", Stored(Key::USER_ID)},
                          {"token", Stored(Key::USER_TOKEN)},
                          {"game_id", Stored(Key::GAME_ID)}});
  Log("StartGameEmit -> Asking server to start game");
}

// Takes no arguments so that it can be run by name after a delay; the mode is therefore fixed
// here.
void SocketManager::StartGameOnlineMulti() {
  Log("Starting Game");
  StartGameEmit(GameMode::OnMulti);
}

// Identifies the roll by turn, player and game; unlike the table requests it carries no session_id
// or token. MoveUpdateEmit follows the same form.
void SocketManager::DiceUpdateEmit(const std::string& _turnId, const std::string& _dicevalue) {
  Emit("req_dice_update", {{"turn_id", _turnId},
                           {"dice_value", _dicevalue},
                           {"user_id", Stored(Key::USER_ID)},
                           {"game_id", Stored(Key::GAME_ID)}});
}

// Two similar names must not be mixed up: token_id is the piece being moved, while "token" in
// other requests is the player's sign-in token. The origin travels as origin_value, the member
// that MoveUpdateOn reads back.
void SocketManager::MoveUpdateEmit(const std::string& _turnId, const std::string& _diceValue,
                                   const std::string& _tokenId, const std::string& _originNode) {
  Emit("req_move_update", {{"turn_id", _turnId},
                           {"dice_value", _diceValue},
                           {"origin_value", _originNode},
                           {"token_id", _tokenId},
                           {"user_id", Stored(Key::USER_ID)},
                           {"game_id", Stored(Key::GAME_ID)}});
}

void SocketManager::EndTurnEmit(const std::string& _turnId) {
  Emit("req_end_turn", {{"session_id", Stored(Key::USER_SESSION_ID)},
                        {"token", Stored(Key::USER_TOKEN)},
                        {"user_id", Stored(Key::USER_ID)},
                        {"game_id", Stored(Key::GAME_ID)},
                        {"turn_id", _turnId}});
}

void SocketManager::EndGameEmit(const std::vector<std::string>& _playerRank) {
  std::string players;
  // Joins the IDs with commas and keeps their order, which is the ranking: {"4", "7", "2"} becomes
  // "4,7,2". An empty ranking sends an empty string.
  for (std::size_t i = 0; i < _playerRank.size(); ++i) players += (i == 0 ? "" : ",") + _playerRank[i];
  Log("END GAME EMIT -> 'players' (playerRank) = " + players);
  Emit("req_end_game", {{"session_id", Stored(Key::USER_SESSION_ID)},
                        {"token", Stored(Key::USER_TOKEN)},
                        {"user_id", Stored(Key::USER_ID)},
                        {"game_id", Stored(Key::GAME_ID)},
                        {"players", players}});
}

void SocketManager::LeaveOnlineGameEmit(const std::string& _turnId) {
  Emit("req_leave_game", {{"session_id", Stored(Key::USER_SESSION_ID)},
                          {"token", Stored(Key::USER_TOKEN)},
                          {"user_id", Stored(Key::USER_ID)},
                          {"game_id", Stored(Key::GAME_ID)},
                          {"turn_id", _turnId}});
}

// One event carries several kinds of message, told apart by emojiId. ChatMessageResponse treats -1
// as typed text, -2 to -6 as video, handshake and audio call signals, and other integers as an
// emoji. A new signal needs a number that no emoji uses.
void SocketManager::ChatMessageEmit(int emojiId, const std::string& message) {
  Emit("req_chat", {{"session_id", Stored(Key::USER_SESSION_ID)},
                    {"user_id", Stored(Key::USER_ID)},
                    {"token", Stored(Key::USER_TOKEN)},
                    {"game_id", Stored(Key::GAME_ID)},
                    {"message", message},
                    {"from_name", Stored(Key::USER_NAME)},
                    {"imoji_id", std::to_string(emojiId)}});
}

void SocketManager::DiceEntropyEmit(const std::string& entropy) {
  Emit("req_dice_entropy", {{"session_id", Stored(Key::USER_SESSION_ID)},
                            {"token", Stored(Key::USER_TOKEN)},
                            {"user_id", Stored(Key::USER_ID)},
                            {"game_id", Stored(Key::GAME_ID)},
                            {"entropy", entropy}});
}

void SocketManager::BoardStateRequestEmit() {
  Emit("req_board_state", {{"session_id", Stored(Key::USER_SESSION_ID)},
                           {"token", Stored(Key::USER_TOKEN)},
                           {"user_id", Stored(Key::USER_ID)},
                           {"game_id", Stored(Key::GAME_ID)}});
}

void SocketManager::RequestBuddyEmit(const std::string& _friendId) {
  Emit("req_buddy_request",
       {{"session_id", Stored(Key::USER_SESSION_ID)}, {"token", Stored(Key::USER_TOKEN)}, {"friend_id", _friendId}});
}

void SocketManager::AcceptBuddyEmit(const std::string& _fromUserId, const std::string& _toUserId,
                                    const std::string& status) {
  Emit("req_accept_buddy", {{"session_id", Stored(Key::USER_SESSION_ID)},
                            {"token", Stored(Key::USER_TOKEN)},
                            {"from_user_id", _fromUserId},
                            {"to_user_id", _toUserId},
                            {"request_status", status}});
}

// Besides direct callers, PrivateCreateTableResponse uses this once a challenge room has its code,
// since the friend cannot join without one.
void SocketManager::ChallengeRequestEmit(const std::string& _friendId, const std::string& _roomCode) {
  Log("Sending Room Code : " + _roomCode);
  Emit("req_challange_request", {{"session_id", Stored(Key::USER_SESSION_ID)},
                                 {"token", Stored(Key::USER_TOKEN)},
                                 {"friend_id", _friendId},
                                 {"game_code", _roomCode},
                                 {"user_id", Stored(Key::USER_ID)}});
}

void SocketManager::AcceptChallengeRequestEmit(const std::string& _fromUserId, const std::string& _toUserId,
                                               const std::string& status, const std::string& _gameCode) {
  Emit("req_accept_challange", {{"session_id", Stored(Key::USER_SESSION_ID)},
                                {"token", Stored(Key::USER_TOKEN)},
                                {"from_user_id", _fromUserId},
                                {"to_user_id", _toUserId},
                                {"request_status", status},
                                {"game_code", _gameCode}});
  // Kept for AcceptChallengeOn, which joins with this code when the server reports the challenge
  // as open. A later answer to another challenge replaces it.
  challengeAcceptGameCode = _gameCode;
}

// The member is spelled to_usr_id on the wire, here and in the handlers that read it, so both
// sides have to keep that spelling.
void SocketManager::VideoCallRequestEmit(const std::string& toUserID) {
  Log("To User ID - " + toUserID);
  Emit("req_videocall",
       {{"from_user_id", Stored(Key::USER_ID)}, {"to_usr_id", toUserID}, {"game_id", Stored(Key::GAME_ID)}});
  Log(Stored(Key::GAME_ID));
}

// Sends back the password last stored by VideoCallRequestOn. The answer is one letter, "A" to
// accept or "R" to refuse, and AcceptVideoCallOn tests for "A".
void SocketManager::AcceptVideoCallEmit(const std::string& toUserID, bool doAccept) {
  Emit("req_accept_videocall", {{"from_user_id", Stored(Key::USER_ID)},
                                {"to_usr_id", toUserID},
                                {"game_id", Stored(Key::GAME_ID)},
                                {"password", videoCallPassword},
                                {"accept_status", doAccept ? "A" : "R"}});
}

void SocketManager::SendAudioEmit(const std::string& audioURL) {
  Emit("req_send_audio",
       {{"game_id", Stored(Key::GAME_ID)}, {"user_id", Stored(Key::USER_ID)}, {"audiofilename", audioURL}});
}

// ---- responses: tables and rooms ----

void SocketManager::EnterGameAreaResponse(const std::string& data) { Log(ResponseLine("Enter Game Area", data)); }

// Logs the text as it came, without the usual prefix, and changes no state.
void SocketManager::CatchResponse(const std::string& data) { Log(data); }

void SocketManager::PlayerDisconnectOn(const std::string& data) { Log(ResponseLine("Player Disconnect", data, 12)); }

void SocketManager::CreateTableResponse(const std::string& data) {
  Log(ResponseLine("Create Table", data));
  const auto table = online::ReadEvent(data, online::ReadTableUpdate);
  if (!Admit("CreateTableResponse", table)) return;
  currGameMode = GameMode::OnMulti;
  Database::Ensure().PutString(Key::GAME_ID, table->gameId);
  MatchMakingTarget& panel = MatchMaking(targets);
  if (table->gameStatus == "C") {
    // The table is full: the one player the server names asks it to start the match.
    if (table->playerId != Stored(Key::USER_ID)) {
      panel.ShowMenu();
      panel.UpdateMenuPanel(data);
    } else {
      panel.UpdateMenuPanel(data);
      Log("Invoking Start Game");
      Invoke(kStartGameOnlineMulti, kStartGameDelay);
    }
    panel.WaitForGameStart();
    panel.HideCloseButton();
  } else if (table->gameStatus == "E") {
    panel.CloseMenu();
  } else {
    panel.ShowMenu();
    panel.UpdateMenuPanel(data);
  }
}

void SocketManager::LeaveRoomResponse(const std::string& data) {
  Log(ResponseLine("Leave Room", data));
  if (!Admit("LeaveRoomResponse", online::ReadEvent(data, online::ReadAcknowledged))) return;
  MatchMaking(targets).CloseMatchMakingPanel();
}

void SocketManager::PrivateCreateTableResponse(const std::string& data) {
  Log(ResponseLine("Create Private Room", data));
  const auto room = online::ReadEvent(data, online::ReadRoomCreated);
  if (!Admit("PrivateCreateTableResponse", room)) return;
  Log("Enter into the Create Private Table.........." + room->roomName);
  Database::Ensure().PutString(Key::GAME_ID, room->gameId);
  Database::Ensure().PutString(Key::ROOM_NAME, room->roomName);
  PrivateRoom(targets).ShowMenu(data);
  if (isChallengeTable) {
    isChallengeTable = false;
    ChallengeRequestEmit(challengeTableFriendID, room->gameCode);
  }
}

void SocketManager::PrivateJoinTableResponse(const std::string& data) {
  Log(ResponseLine("Private Join Room", data));
  const auto room = online::ReadEvent(data, online::ReadRoomJoined);
  if (room.failed()) {
    // Unlike the other refusals, this one answers what the player typed: they must know it went nowhere.
    PrivateRoom(targets).JoinRefused(online::ServerEvent::Parse(data)->Text("message"));
    return;
  }
  if (!Admit("PrivateJoinTableResponse", room)) return;
  Database::Ensure().PutString(Key::GAME_ID, room->gameId);
  Database::Ensure().PutString(Key::ROOM_NAME, room->roomName);
  if (room->creatorId != Stored(Key::USER_ID)) {
    Log("The Joiner.........................................");
    PrivateRoom(targets).ShowMenu(data);
  } else {
    Log("The Creator.........................................");
    PrivateRoom(targets).SetPublicProfileHolderData(data);
  }
  currGameMode = GameMode::OnVsFriends;
}

void SocketManager::LeavePrivateTableResponse(const std::string& data) {
  Log(ResponseLine("Leave Private Table", data));
  const auto left = online::ReadEvent(data, online::ReadRoomLeft);
  if (!Admit("LeavePrivateTableResponse", left)) return;
  PrivateRoom(targets).PlayerLeave(left->userId, data);
}

// ---- responses: the match ----

void SocketManager::GameStartResponse(const std::string& data) {
  Log(ResponseLine("Game Start", data));
  // Emptied whatever the event turns out to be.
  for (auto* list : {&playerId, &colorCode, &turnId, &playerName, &playerImage, &coin, &xp}) list->clear();
  turnIdsInt.clear();
  const auto start = online::ReadEvent(data, online::ReadMatchStart);
  if (!Admit("GameStartResponse", start) || (verifyResponseIDs && InGameplay())) return;
  for (const auto& seat : start->seats) {
    playerId.push_back(seat.playerId);
    colorCode.push_back(seat.colorCode);
    turnId.push_back(std::to_string(seat.turnId));
    turnIdsInt.push_back(seat.turnId);
  }
  for (const auto& player : start->players) {
    playerName.push_back(player.firstName);
    playerImage.push_back(player.userImage);
    coin.push_back(player.coins);
    xp.push_back(player.xpLevel);
  }
  // The server has taken the entry fee: the stored balance becomes the one it gives this player now, so
  // what the match offers to buy (an emoji) is checked against what the player really holds.
  const std::string me = Stored(Key::USER_ID);
  for (std::size_t i = 0; i < start->seats.size() && i < start->players.size(); ++i) {
    if (start->seats[i].playerId == me && online::ParseDecimal(start->players[i].coins)) {
      Database::Ensure().PutString(Key::COIN, start->players[i].coins);
    }
  }
  Match(targets).SetGameData(currGameMode, static_cast<int>(start->seats.size()), playerName, colorCode, turnIdsInt,
                             playerId, coin, xp);
  Match(targets).SetDiceCommit(start->diceCommit);
}

void SocketManager::DiceUpdateOn(const std::string& data) {
  Log(ResponseLine("Dice Update", data));
  diceUpdateTurnId.clear();
  diceUpdateDiceAmount.clear();
  const auto dice = online::ReadEvent(data, online::ReadDiceUpdate);
  if (!Admit("DiceUpdateOn", dice) || !Verified(dice->userId)) return;
  diceUpdateTurnId = std::to_string(dice->turnId);
  diceUpdateDiceAmount = std::to_string(dice->diceValue);
  if (dice->rollIndex > 0) Match(targets).RecordRoll(dice->rollIndex, dice->turnId, dice->diceValue);
  Match(targets).SetDiceDataServer(dice->turnId, dice->diceValue);
  Match(targets).StopResponseTimer();
}

void SocketManager::MoveUpdateOn(const std::string& data) {
  Log(ResponseLine("Move Update", data));
  for (auto* field : {&moveUpdateTurnId, &moveUpdateTokenId, &moveUpdateDiceAmount}) field->clear();
  const auto move = online::ReadEvent(data, online::ReadMoveUpdate);
  if (!Admit("MoveUpdateOn", move) || !Verified(move->userId)) return;
  moveUpdateTurnId = std::to_string(move->turnId);
  moveUpdateTokenId = std::to_string(move->tokenId);
  moveUpdateDiceAmount = std::to_string(move->diceValue);
  moveUpdateOriginNode = move->originNode;
  Match(targets).SetPlayerMoveServer(move->turnId, move->tokenId, move->diceValue, moveUpdateOriginNode);
  Match(targets).StopResponseTimer();
}

void SocketManager::EndTurnOn(const std::string& data) {
  Log(ResponseLine("End Turn", data));
  endTurnId.clear();
  const auto end = online::ReadEvent(data, online::ReadTurnEnd);
  if (!Admit("EndTurnOn", end) || !Verified(end->userId)) return;
  endTurnId = std::to_string(end->turnId);
  Match(targets).EndTurnServer(end->turnId);
  Match(targets).StopResponseTimer();
}

void SocketManager::EndGameOn(const std::string& data) {
  Log(ResponseLine("End Game", data));
  const auto result = online::ReadEvent(data, online::ReadMatchResult);
  if (!Admit("EndGameOn", result) || !Verified(result->userId)) return;
  endGamePlayerRank = result->playerRank;
  endGameCoinsWon = result->coinsWon;
  for (std::size_t i = 0; i < endGamePlayerRank.size(); ++i) {
    Log("End Game -> player_id = " + endGamePlayerRank[i] + " | coins_won = " + endGameCoinsWon[i]);
  }
  if (!result->diceSeed.empty()) Match(targets).SetDiceReveal(result->diceSeed, result->diceEntropy);
  Match(targets).HandleMatchEndServerResponse(endGamePlayerRank, endGameCoinsWon);
  Match(targets).StopResponseTimer();
}

void SocketManager::LeaveGameOn(const std::string& data) {
  Log(ResponseLine("Leave Game", data));
  const auto left = online::ReadEvent(data, online::ReadPlayerLeft);
  if (!Admit("LeaveGameOn", left)) return;
  leaveGameTurnId = left->turnId;
  leaveGamePlayerCount = left->playersLeft;
  Match(targets).HandleLeaveOnlineGameServer(leaveGamePlayerCount, leaveGameTurnId);
  Match(targets).StopResponseTimer();
}

void SocketManager::DiceEntropyOn(const std::string& data) {
  Log(ResponseLine("Dice Entropy", data));
  const auto contribution = online::ReadEvent(data, online::ReadDiceEntropy);
  // The contributions count when the seed is revealed; this relay only says one has arrived.
  if (!Admit("DiceEntropyOn", contribution) || !Verified(contribution->userId)) return;
}

void SocketManager::BoardStateOn(const std::string& data) {
  Log(ResponseLine("Board State", data));
  const auto state = online::ReadEvent(data, online::ReadBoardState);
  if (!Admit("BoardStateOn", state)) return;
  if (verifyResponseIDs && state->gameId != Stored(Key::GAME_ID)) {
    return Drop("BoardStateOn", "game_id = \"" + state->gameId + "\" is not the current match");
  }
  Match(targets).ApplyBoardState(*state);
  Match(targets).StopResponseTimer();
}

// ---- responses: chat ----

void SocketManager::ChatMessageResponse(const std::string& data) {
  using Kind = online::ChatMessage::Kind;
  Log(ResponseLine("Chat Room", data));
  const auto chat = online::ReadEvent(data, online::ReadChatMessage);
  if (!Admit("ChatMessageResponse", chat)) return;
  GameplayHudTarget& hud = Hud(targets);
  switch (chat->kind) {
    case Kind::Text:
      return hud.ShowChatMessage(chat->userId, chat->message);
    case Kind::VideoSwitch:
      if (chat->message == "videoOn") hud.ShowVideoStreamDisplay();
      if (chat->message == "videoOff") hud.HideVideoStreamDisplay();
      return;
    case Kind::Handshake:
      return HandshakeMessage(chat->message, chat->userId);
    case Kind::CallRequest:
      if (!Verified(chat->userId) || !Verified(chat->otherId)) {
        return Drop("ChatMessageResponse", "a call request from " + chat->userId + " to \"" + chat->otherId +
                                               "\", not both players of this match");
      }
      return hud.ShowAudioCallNotification(chat->userId, chat->otherId);
    case Kind::CallAnswer:
      if (!Verified(chat->userId) || !Verified(chat->otherId)) {
        return Drop("ChatMessageResponse", "a call answer from " + chat->userId + " to \"" + chat->otherId +
                                               "\", not both players of this match");
      }
      // The channel is the match's own: an answer naming another game's is not for this call.
      if (chat->accepted && !chat->gameId.empty() && chat->gameId != Stored(Key::GAME_ID)) {
        return Drop("ChatMessageResponse", "a call answer for game " + chat->gameId);
      }
      hud.ShowAudioCallAcceptNotification(chat->userId, chat->otherId, chat->accepted);
      if (chat->accepted) {
        hud.JoinChannelPass(chat->gameId);
        Log("Accepting Audio Call");
      }
      return;
    case Kind::HangUp:
      if (!Verified(chat->userId)) {
        return Drop("ChatMessageResponse", "a hang-up from " + chat->userId + ", not a player of this match");
      }
      hud.LeaveChannelOnServerResponse();
      Log("Ending Audio Call");
      return;
    case Kind::Emoji:
      return hud.ShowChatMessage(chat->userId, chat->emoji);
  }
}

// The start-of-match handshake between the devices of a match.
void SocketManager::HandshakeMessage(const std::string& message, const std::string& userId) {
  // A device in gameplay answers the query, the device whose turn it is records the answers, and
  // "#StartGame" makes the others begin. With turn 2 current, the device holding turn 2 collects
  // and the one holding turn 1 waits for the start.
  OnlineMatchTarget& match = Match(targets);
  if (message == "#QueryAllPlayerEntered") {
    // No answer goes out until this device has reached gameplay, so the query has to be repeated
    // for a slow one. The spelling of the reply must equal the one tested below.
    if (InGameplay()) ChatMessageEmit(-3, "#ResposePlayerEntered");
  } else if (message == "#ResposePlayerEntered") {
    const auto myTurn = match.GetMyTurnID();
    if (!myTurn) {
      Log("I am not yet ready");
    } else if (match.GetCurrentTurnID() == *myTurn) {
      // Only the device holding the current turn keeps the record; the others see the same reply
      // and skip it.
      match.UpdatePlayerEnteredDictionary(userId);
    }
  } else if (message == "#StartGame") {
    const auto myTurn = match.GetMyTurnID();
    // The device holding the current turn is left out, and one that does not know its turn yet
    // ignores the message.
    if (myTurn && match.GetCurrentTurnID() != *myTurn) match.InitiateGameplayServer();
  }
}

// ---- responses: buddies, challenges, calls and voice messages ----

bool SocketManager::TakeBuddyRequests(const char* handler, const online::BuddyRequests& buddies, bool banners) {
  requestBuddyLst.clear();
  for (const RequestBuddy& request : buddies.requests) {
    requestBuddyLst.push_back(request);
    Log("RequestBuddy -> requestBuddyId = " + std::to_string(request.requestBuddyId) + " | requestBuddyName = " +
        request.requestBuddyName + " | requestBuddyFromUserId = " + std::to_string(request.requestBuddyFromUserId) +
        " | requestBuddyToUserId = " + std::to_string(request.requestBuddyToUserId) +
        " | requestBuddyImageURL = " + request.requestBuddyImageURL);
    if (banners) Notices(targets).ShowBuddyRequestRecievedNotification(request.requestBuddyName);
  }
  if (buddies.broken.empty()) return true;
  Drop(handler, buddies.broken);
  return false;
}

bool SocketManager::TakeChallenges(const char* handler, const online::Challenges& challenges, bool banners) {
  requestChallengeLst.clear();
  for (const RequestChallenge& challenge : challenges.requests) {
    requestChallengeLst.push_back(challenge);
    Log("RequestChallenge -> requestChallengeBuddyId = " + std::to_string(challenge.requestChallengeBuddyId) +
        " | requestChallengeBuddyName = " + challenge.requestChallengeBuddyName +
        " | requestChallengeFromUserId = " + std::to_string(challenge.requestChallengeFromUserId) +
        " | requestChallengeToUserId = " + std::to_string(challenge.requestChallengeToUserId) +
        " | requestChallengeImageURL = " + challenge.requestChallengeImageURL +
        " | requestChallengeRoomCode = " + challenge.requestChallengeRoomCode);
    if (banners) Notices(targets).ShowChallengeRecievedNotification(challenge.requestChallengeBuddyName);
  }
  if (challenges.broken.empty()) return true;
  Drop(handler, challenges.broken);
  return false;
}

void SocketManager::BuddyRequestOn(const std::string& data) {
  Log(ResponseLine("Buddy Request", data));
  const auto buddies = online::ReadEvent(data, online::ReadBuddyRequests);
  if (!Admit("BuddyRequestOn", buddies)) return;
  requestBuddyJson = data;
  if (buddies->friendId != Stored(Key::USER_ID)) return;
  TakeBuddyRequests("BuddyRequestOn", *buddies, /*banners=*/true);
}

void SocketManager::AcceptBuddyOn(const std::string& data) {
  Log(ResponseLine("Accept Buddy Request", data));
  const auto buddies = online::ReadEvent(data, online::ReadAcceptedBuddies);
  if (!Admit("AcceptBuddyOn", buddies) || !TakeBuddyRequests("AcceptBuddyOn", *buddies, /*banners=*/false)) return;
  acceptBuddyEvent.Invoke(requestBuddyLst);
}

void SocketManager::ChallengeRequestOn(const std::string& data) {
  Log(ResponseLine("Challenge Request", data));
  const std::string me = Stored(Key::USER_ID);
  const auto challenges = online::ReadEvent(data, [&](const ServerEvent& e) { return online::ReadChallenges(e, me); });
  if (!Admit("ChallengeRequestOn", challenges)) return;
  TakeChallenges("ChallengeRequestOn", *challenges, /*banners=*/true);
}

void SocketManager::AcceptChallengeOn(const std::string& data) {
  Log(ResponseLine("Challenge Accept", data));
  const std::string me = Stored(Key::USER_ID);
  const auto challenges = online::ReadEvent(data, [&](const ServerEvent& e) { return online::ReadChallenges(e, me); });
  if (!Admit("AcceptChallengeOn", challenges) ||
      !TakeChallenges("AcceptChallengeOn", *challenges, /*banners=*/false)) {
    return;
  }
  acceptChallengeEvent.Invoke(requestChallengeLst);
  if (challenges->open) {
    joinChallengeEvent.Invoke();
    // The one who accepts always asks for red; the server seats them where there is room.
    PrivateJoinTableRequestEmit("R", challengeAcceptGameCode);
  }
}

void SocketManager::VideoCallRequestOn(const std::string& data) {
  const auto call = online::ReadEvent(data, online::ReadVideoCallRequest);
  if (call) {
    // The call password lets whoever holds it into the call, so it is masked in every log line from here
    // on, this one included; like a replaced token it stays masked for the rest of the run.
    videoCallPassword = call->password;
    engine().console().guard().AddSecret(videoCallPassword);
  }
  Log(ResponseLine("Video Call Request", data, 12));
  if (!Admit("VideoCallRequestOn", call)) return;
  if (Verified(call->fromUserId) && Verified(call->toUserId)) {
    Hud(targets).ShowVideoCallNotification(call->fromUserId, call->toUserId);
  }
}

void SocketManager::AcceptVideoCallOn(const std::string& data) {
  Log(ResponseLine("Accept Video Call", data, 12));
  const auto answer = online::ReadEvent(data, online::ReadVideoCallAnswer);
  if (!Admit("AcceptVideoCallOn", answer) || !Verified(answer->fromUserId) || !Verified(answer->toUserId)) return;
  Hud(targets).ShowVideoCallAcceptNotification(answer->fromUserId, answer->toUserId, answer->accepted);
  if (answer->accepted) Hud(targets).StartCall(videoCallPassword);
}

void SocketManager::SendAudioOn(const std::string& data) {
  const auto voice = online::ReadEvent(data, online::ReadVoiceMessage);
  // Whoever holds a recording's address can fetch it, so its file name is masked in every log line
  // from here on, this one included.
  if (voice) engine().console().guard().AddSecret(UnguessableFileName(voice->url));
  Log(ResponseLine("Send Audio", data));
  if (!Admit("SendAudioOn", voice)) return;
  audioSenderID = voice->senderId;
  audioUrl = voice->url;
  Hud(targets).DownloadChatAudio(audioSenderID, audioUrl);
}

}  // namespace qp
