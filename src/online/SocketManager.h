#pragma once
// SocketManager: the game's one client of the game server. It holds one Socket.IO connection for the
// whole run (opened when the instance starts, to the "gameServerUrl" setting, and reopened by the
// client after a drop; "gameServerCaFile" names a PEM file trusted besides the system's store for an
// https address), turns the game's actions into "req_" events and reads the server's "res_" events,
// handing what they say to the components named in `targets`.
//
// Requests: one JSON object of text members in a fixed order, values from the caller and the stored
// keys of Database. A request made while the connection is down is dropped by the client with one log
// line; nothing is queued or sent again later, with one exception: after the client reconnects by
// itself, a logged-in player enters the game area again, so that the server binds the new connection
// to them and a match they are seated in goes on.
//
// Responses: each handler writes "The Response of <label>" with its dots and the event's text to the
// console, reads the event with its reader (ResponseReaders.h), checks what needs the game, and hands
// the result on. A text that is not a JSON object, or an integer member that does not parse, drops
// that one event with one more line. Failed responses ("status" not "1", where tested) are ignored
// without a word, and so are guarded match responses naming a user ID that is not a player of the
// current match while `verifyResponseIDs` is on.
//
// Handlers run inside the engine's pump, one at a time, in the order the events arrived.

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "match/MatchTypes.h"
#include "online/ResponseReaders.h"
#include "online/SocketTargets.h"

namespace qp {

namespace socketio {
class Client;
}

class SocketManager : public MonoBehaviour {
 public:
  // One pending buddy request and one pending challenge, as their readers make them.
  using RequestBuddy = online::RequestBuddy;
  using RequestChallenge = online::RequestChallenge;
  using AcceptBuddy = Event<const std::vector<RequestBuddy>&>;
  using AcceptChallenge = Event<const std::vector<RequestChallenge>&>;
  using JoinChallenge = Event<>;

  // One handler per server event, in the order they are registered.
  struct ResponseHandler {
    const char* event;
    void (SocketManager::*handle)(const std::string& data);
  };

  static InstanceField<SocketManager> Instance;
  static constexpr const char* kDefaultServerUrl = "http://127.0.0.1:4321";
  // A complete public table's start request leaves this long after the table filled.
  static constexpr double kStartGameDelay = 5.0;

  GameMode currGameMode = GameMode::PvM;
  // Per seat of the last match start.
  std::vector<std::string> playerId, colorCode, turnId;
  std::vector<int> turnIdsInt;
  std::vector<std::string> playerName, playerImage, coin, xp;
  std::string diceUpdateTurnId, diceUpdateDiceAmount;
  std::string moveUpdateTurnId, moveUpdateTokenId, moveUpdateDiceAmount, moveUpdateOriginNode;
  std::string endTurnId;
  std::vector<std::string> endGamePlayerRank, endGameCoinsWon;
  int leaveGamePlayerCount = 0;
  int leaveGameTurnId = 0;
  std::string audioSenderID, audioUrl;
  std::string challengeAcceptGameCode;
  std::string videoCallPassword;
  bool isChallengeTable = false;
  std::string challengeTableFriendID;
  std::vector<RequestBuddy> requestBuddyLst;
  std::vector<RequestChallenge> requestChallengeLst;
  bool verifyResponseIDs = true;
  std::string requestBuddyJson;
  AcceptBuddy acceptBuddyEvent;
  AcceptChallenge acceptChallengeEvent;
  JoinChallenge joinChallengeEvent;

  SocketTargets targets;

  SocketManager();
  ~SocketManager() override;

  // Requests: tables, rooms and the match.
  void EnterGameAreaEmit();
  void CreateTable(int numberofPlayer, const std::string& playerColor, const std::string& entryFee);
  void LeaveRoomRequest();
  void PrivateCreateTableEmit(const std::string& _colorCode, const std::string& entryFee, const std::string& roomName);
  void PrivateCreateTableChallengeEmit(const std::string& _colorCode, const std::string& entryFee,
                                       const std::string& roomName, const std::string& friendID);
  void PrivateJoinTableRequestEmit(const std::string& _colorCode, const std::string& gameCode);
  void LeavePrivateTableEmit();
  void StartGameEmit(GameMode mode);
  void StartGameOnlineMulti();
  void DiceUpdateEmit(const std::string& _turnId, const std::string& _dicevalue);
  void MoveUpdateEmit(const std::string& _turnId, const std::string& _diceValue, const std::string& _tokenId,
                      const std::string& _originNode);
  void EndTurnEmit(const std::string& _turnId);
  void EndGameEmit(const std::vector<std::string>& _playerRank);
  void LeaveOnlineGameEmit(const std::string& _turnId);
  void ChatMessageEmit(int emojiId, const std::string& message);
  // Fair play: this device's contribution to the match's dice (32 hex characters), once per match; and
  // a request for the server's board of the match.
  void DiceEntropyEmit(const std::string& entropy);
  void BoardStateRequestEmit();
  // Requests: buddies, challenges, video calls and voice messages.
  void RequestBuddyEmit(const std::string& _friendId);
  void AcceptBuddyEmit(const std::string& _fromUserId, const std::string& _toUserId, const std::string& status);
  void ChallengeRequestEmit(const std::string& _friendId, const std::string& _roomCode);
  void AcceptChallengeRequestEmit(const std::string& _fromUserId, const std::string& _toUserId,
                                  const std::string& status, const std::string& _gameCode);
  void VideoCallRequestEmit(const std::string& toUserID);
  void AcceptVideoCallEmit(const std::string& toUserID, bool doAccept);
  void SendAudioEmit(const std::string& audioURL);

  // The picture URL of the last seat with this user ID at the last match start.
  std::optional<std::string> GetProfilePicURL(const std::string& uID) const;
  bool IsSocketConnected() const;

  // Response handlers, each given the event's argument as text.
  void EnterGameAreaResponse(const std::string& data);
  void CreateTableResponse(const std::string& data);
  void LeaveRoomResponse(const std::string& data);
  void PrivateCreateTableResponse(const std::string& data);
  void PrivateJoinTableResponse(const std::string& data);
  void LeavePrivateTableResponse(const std::string& data);
  void GameStartResponse(const std::string& data);
  void DiceUpdateOn(const std::string& data);
  void MoveUpdateOn(const std::string& data);
  void EndTurnOn(const std::string& data);
  void EndGameOn(const std::string& data);
  void LeaveGameOn(const std::string& data);
  void DiceEntropyOn(const std::string& data);
  void BoardStateOn(const std::string& data);
  void ChatMessageResponse(const std::string& data);
  void BuddyRequestOn(const std::string& data);
  void AcceptBuddyOn(const std::string& data);
  void ChallengeRequestOn(const std::string& data);
  void AcceptChallengeOn(const std::string& data);
  void VideoCallRequestOn(const std::string& data);
  void AcceptVideoCallOn(const std::string& data);
  void SendAudioOn(const std::string& data);
  void CatchResponse(const std::string& data);
  void PlayerDisconnectOn(const std::string& data);
  static std::span<const ResponseHandler> ResponseHandlers();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Connect();
  // The reconnected socket is bound to the logged-in player again ("req_enter_gamearea").
  void EnterGameAreaAgain();
  void Emit(const char* event, std::initializer_list<std::pair<const char*, std::string>> members);
  void CreatePrivateTableRequest(const std::string& _colorCode, const std::string& entryFee,
                                 const std::string& roomName);
  void Log(const std::string& line) const;
  // True when the reading holds a value; a malformed event is dropped with one line naming `handler`,
  // a failed one without a word.
  template <class T>
  bool Admit(const char* handler, const online::Reading<T>& reading) const;
  void Drop(const char* handler, const std::string& why) const;
  // The user ID passes the membership test (or the test is off).
  bool Verified(const std::string& id) const;
  bool InGameplay() const;
  void HandshakeMessage(const std::string& message, const std::string& userId);
  // The pending lists become the event's entries, each logged (and announced with `banners`); false
  // when a broken entry ended the event, which is dropped there.
  bool TakeBuddyRequests(const char* handler, const online::BuddyRequests& buddies, bool banners);
  bool TakeChallenges(const char* handler, const online::Challenges& challenges, bool banners);

  std::unique_ptr<socketio::Client> socket;
  int pumpId_ = 0;
};

}  // namespace qp
