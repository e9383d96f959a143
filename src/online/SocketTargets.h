#pragma once
// Where SocketManager hands what the game server said: one interface per component that acts on it,
// with that component's own operation names, so wiring a component is implementing its interface. A
// slot left empty acts as the matching No...Target below.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/MatchTypes.h"
#include "online/ResponseReaders.h"

namespace qp {

// The match state machine (GameManager), its board (LudoBoardManager) and its response timer
// (TimeKeeper).
class OnlineMatchTarget {
 public:
  virtual ~OnlineMatchTarget() = default;

  // The membership test: `id` is one of the current match's player IDs.
  virtual bool VerifyUserID(const std::string& id) const = 0;
  virtual ManagerState GetCurrentState() const = 0;
  virtual int GetCurrentTurnID() const = 0;
  // The local seat's turn ID; nothing while the match objects do not exist yet.
  virtual std::optional<int> GetMyTurnID() const = 0;

  virtual void SetGameData(GameMode mode, int numPlayers, std::vector<std::string> playerNames,
                           std::vector<std::string> playerColors, std::vector<int> turnIDs,
                           std::vector<std::string> playerIDs, std::vector<std::string> playerCoins,
                           std::vector<std::string> playerXPs) = 0;
  virtual void SetDiceDataServer(int diceTurnID, int diceValue) = 0;
  virtual void SetPlayerMoveServer(int turnID, int tokenID, int diceAmt, const std::string& originNodeName) = 0;
  virtual void EndTurnServer(int lastTurnID) = 0;
  virtual void HandleMatchEndServerResponse(const std::vector<std::string>& playerRanks,
                                            const std::vector<std::string>& playerCoins) = 0;
  virtual void HandleLeaveOnlineGameServer(int existingPlayerCount, int leavePlayerTurnID) = 0;
  virtual void UpdatePlayerEnteredDictionary(const std::string& id) = 0;
  virtual void InitiateGameplayServer() = 0;
  virtual void StopResponseTimer() = 0;

  // Fair play: the commitment to the match's dice seed ("res_game_start"), each roll with its number
  // ("res_dice_update", before SetDiceDataServer), the seed and the devices' contributions revealed with
  // the result ("res_end_game", before HandleMatchEndServerResponse), and the server's board for a device
  // to take over ("res_board_state", of the current match). A target that does not check the dice
  // leaves them be.
  virtual void SetDiceCommit(const std::string& commit) { (void)commit; }
  virtual void RecordRoll(int rollIndex, int turnID, int diceValue) { (void)rollIndex, (void)turnID, (void)diceValue; }
  virtual void SetDiceReveal(const std::string& seed, const std::vector<online::DiceContribution>& entropy) {
    (void)seed, (void)entropy;
  }
  virtual void ApplyBoardState(const online::BoardState& state) { (void)state; }
};

// The public-table matchmaking panel (MatchMakingPanelController).
class MatchMakingTarget {
 public:
  virtual ~MatchMakingTarget() = default;
  virtual void ShowMenu() = 0;
  // Redraws the seats from the text of a "res_create_table".
  virtual void UpdateMenuPanel(const std::string& data) = 0;
  virtual void WaitForGameStart() = 0;
  virtual void HideCloseButton() = 0;
  virtual void CloseMenu() = 0;
  virtual void CloseMatchMakingPanel() = 0;
};

// The private-room panel (PrivateRoomPanelController).
class PrivateRoomTarget {
 public:
  virtual ~PrivateRoomTarget() = default;
  // Opens the room from the text of a "res_create_private_table" or "res_join_private_table".
  virtual void ShowMenu(const std::string& data) = 0;
  virtual void SetPublicProfileHolderData(const std::string& data) = 0;
  virtual void PlayerLeave(int playerId, const std::string& data) = 0;
  // The server refused to seat the player in the room whose code they gave, for `reason`.
  virtual void JoinRefused(const std::string& reason) = 0;
};

// The banners of incoming buddy requests and challenges (BuddyRequestPopupManager,
// ChallengeRequestPopupManager).
class RequestNoticeTarget {
 public:
  virtual ~RequestNoticeTarget() = default;
  virtual void ShowBuddyRequestRecievedNotification(const std::string& name) = 0;
  virtual void ShowChallengeRecievedNotification(const std::string& name) = 0;
};

// The in-match display and its calls: chat bubbles and call notices (GameplayHUDManager), the video
// areas (VideoChatUI), the voice channel (QuillopVoice) and the video call (VideoChat).
class GameplayHudTarget {
 public:
  virtual ~GameplayHudTarget() = default;
  virtual void ShowChatMessage(const std::string& userId, const std::string& message) = 0;
  virtual void ShowChatMessage(const std::string& userId, int emojiIndex) = 0;
  virtual void ShowVideoStreamDisplay() = 0;
  virtual void HideVideoStreamDisplay() = 0;
  virtual void ShowAudioCallNotification(const std::string& callerId, const std::string& calledId) = 0;
  virtual void ShowAudioCallAcceptNotification(const std::string& answererId, const std::string& callerId,
                                               bool accepted) = 0;
  virtual void JoinChannelPass(const std::string& channelName) = 0;
  virtual void LeaveChannelOnServerResponse() = 0;
  virtual void ShowVideoCallNotification(const std::string& callerId, const std::string& calledId) = 0;
  virtual void ShowVideoCallAcceptNotification(const std::string& answererId, const std::string& callerId,
                                               bool accepted) = 0;
  virtual void StartCall(const std::string& password) = 0;
  virtual void DownloadChatAudio(const std::string& senderId, const std::string& url) = 0;
};

// What an empty slot stands for: nothing on screen, and no match, so no user ID is a player of it and it
// is never in GAMEPLAY. A stand-in that acts on only some of the events can start from one of these.
struct NoMatchTarget : OnlineMatchTarget {
  bool VerifyUserID(const std::string&) const override { return false; }
  ManagerState GetCurrentState() const override { return ManagerState::MATCH_END; }
  int GetCurrentTurnID() const override { return 0; }
  std::optional<int> GetMyTurnID() const override { return std::nullopt; }
  void SetGameData(GameMode, int, std::vector<std::string>, std::vector<std::string>, std::vector<int>,
                   std::vector<std::string>, std::vector<std::string>, std::vector<std::string>) override {}
  void SetDiceDataServer(int, int) override {}
  void SetPlayerMoveServer(int, int, int, const std::string&) override {}
  void EndTurnServer(int) override {}
  void HandleMatchEndServerResponse(const std::vector<std::string>&, const std::vector<std::string>&) override {}
  void HandleLeaveOnlineGameServer(int, int) override {}
  void UpdatePlayerEnteredDictionary(const std::string&) override {}
  void InitiateGameplayServer() override {}
  void StopResponseTimer() override {}
};

struct NoMatchMakingTarget : MatchMakingTarget {
  void ShowMenu() override {}
  void UpdateMenuPanel(const std::string&) override {}
  void WaitForGameStart() override {}
  void HideCloseButton() override {}
  void CloseMenu() override {}
  void CloseMatchMakingPanel() override {}
};

struct NoPrivateRoomTarget : PrivateRoomTarget {
  void ShowMenu(const std::string&) override {}
  void SetPublicProfileHolderData(const std::string&) override {}
  void PlayerLeave(int, const std::string&) override {}
  void JoinRefused(const std::string&) override {}
};

struct NoRequestNoticeTarget : RequestNoticeTarget {
  void ShowBuddyRequestRecievedNotification(const std::string&) override {}
  void ShowChallengeRecievedNotification(const std::string&) override {}
};

struct NoGameplayHudTarget : GameplayHudTarget {
  void ShowChatMessage(const std::string&, const std::string&) override {}
  void ShowChatMessage(const std::string&, int) override {}
  void ShowVideoStreamDisplay() override {}
  void HideVideoStreamDisplay() override {}
  void ShowAudioCallNotification(const std::string&, const std::string&) override {}
  void ShowAudioCallAcceptNotification(const std::string&, const std::string&, bool) override {}
  void JoinChannelPass(const std::string&) override {}
  void LeaveChannelOnServerResponse() override {}
  void ShowVideoCallNotification(const std::string&, const std::string&) override {}
  void ShowVideoCallAcceptNotification(const std::string&, const std::string&, bool) override {}
  void StartCall(const std::string&) override {}
  void DownloadChatAudio(const std::string&, const std::string&) override {}
};

struct SocketTargets {
  std::shared_ptr<OnlineMatchTarget> match;
  std::shared_ptr<MatchMakingTarget> matchMaking;
  std::shared_ptr<PrivateRoomTarget> privateRoom;
  std::shared_ptr<RequestNoticeTarget> notices;
  std::shared_ptr<GameplayHudTarget> hud;
};

}  // namespace qp
