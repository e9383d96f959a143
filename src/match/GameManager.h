#pragma once
// The match state machine. The set-up screens hand it a match; it loads the gameplay scene, has the board
// create seats and tokens, offers the first roll, passes the turn from seat to seat, notices finished
// players, decides when the match is over and shows the result; a match against the computer is recorded
// with the backend. One instance for the whole run, kept across scene loads.
//
// States: LOAD_SCENE (any SetGameData) -> READY_BOARD (scene loaded, 1 s later) -> GAMEPLAY (entered by
// the board set-up) -> MATCH_END (a move completes the end condition) -> LOAD_SCENE (the next match).
//
// Online (OnMulti, OnVsFriends) every device plays its own seat and reports each step to the game
// server; the others' steps come back as the server's events (the ...Server operations) and are replayed
// here in the order the server sent them. The starter (turn ID 1) starts the match once every device
// has answered its query; the turn and response timers (TimeKeeper) call back into TurnTimeEnded,
// ResponseTimeHalfed and ResponseTimeEnded.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "match/MatchTypes.h"
#include "match/PlayerSettings.h"
#include "online/ResponseReaders.h"

namespace qp {

class GameManager : public MonoBehaviour {
 public:
  static InstanceField<GameManager> reference;
  static constexpr const char* kGamesPlayedKey = "GamesPlayed";
  static constexpr double kHumanRepeatDelay = 0.1;  // a human's die after a capture or a token home
  static constexpr double kRollDelay = 0.3;         // every other offer of the die
  static constexpr double kReadyDelay = 1.0;        // after the scene has loaded, before the board is set up
  static constexpr int kAutoTurns = 5;              // automatic rolls a player gets in a whole online match
  // Under the result of a match against the computer played without the server.
  static constexpr const char* kNotRecordedNote = "Played offline: this result is not recorded.";

  float maxTurnTime = 30;
  float maxResponseTime = 10;
  std::string sceneToLoad;
  ManagerState currState = ManagerState::MATCH_END;
  GameMode currentGameMode = GameMode::PvM;
  int numPlayers = 0;
  PlayerColor playerColor = PlayerColor::Red;
  std::vector<std::string> playerColors;
  std::vector<std::string> playerNames;
  int currTurnID = 1;
  bool doRepeatTurn = false;
  std::vector<int> finishedTurnIDs;
  std::vector<int> leftTurnIDs;
  bool hasGameEnded = false;
  bool hasMultiplayerGameEnded = false;
  bool isAITurn = false;
  std::map<std::string, bool> allPlayersEntered;
  bool serverInitiatedGameplay = false;
  std::vector<int> onlineTurnIDs;
  std::vector<std::string> onlinePlayerIDs, onlinePlayerCoins, onlinePlayerXPs;
  std::string myColor;
  int autoTurnCounter = kAutoTurns;
  // Seconds between the starter's queries of the other devices at the start of an online match.
  float handshakeInterval = 5;
  // The board of a match of any mode has been set up (the ads put up their gameplay banner).
  Event<> onBoardReady;
  // Fair play: the commitment to the match's dice seed, every roll seen (roll index -> value), and what
  // the result revealed.
  std::string diceCommit;
  std::map<int, int> diceRolls;
  std::string diceSeed;
  std::vector<online::DiceContribution> diceEntropy;

  GameManager();

  // PvM.
  void SetGameData(GameMode mode, int _numPlayers, PlayerColor _playerColor);
  // OffMulti: names and colour codes in the order the players were entered.
  void SetGameData(GameMode mode, int _numPlayers, std::vector<std::string> _playerNames,
                   std::vector<std::string> _playerColors);
  // Online: the server's seats.
  void SetGameData(GameMode mode, int _numPlayers, std::vector<std::string> _playerNames,
                   std::vector<std::string> _playerColors, std::vector<int> _turnIDs, std::vector<std::string> _playerIDs,
                   std::vector<std::string> _playerCoins, std::vector<std::string> _playerXPs);

  void TransitionToState(ManagerState state);
  void LoadGameplayScene();
  void SetDiceData(int diceAmt, bool repeatTurn);
  // The end of a move; `giveSamePlayerTurn` after a capture or a token home with tokens still out.
  void EndTurn(int tokenID, bool giveSamePlayerTurn);
  // A seat that could not move.
  void EndTurn();
  void SetNextTurnID();
  void NotifyPlayerFinish(int turnID);
  void CheckGameEnd();
  void HandleMatchEnd();
  void SaveAIGameStatus(const std::string& _game_status, const std::string& _winning_amount);
  void UpdateAchievements();
  // The result panel's "Play Again" (offline): the same mode, seats, names and colours once more.
  void PlayAgain();
  // The display's leave button: offline back to the main menu, nothing recorded; online a leave request
  // for the local seat.
  void LeaveOnlineGame();
  void LeaveOnlineGame(int leaverTurnID);

  // Online: what the game server said.
  bool VerifyUserID(const std::string& idToCheck) const;
  void SetDiceDataServer(int diceTurnID, int diceValue);
  void SetPlayerMoveServer(int _turnID, int _tokenID, int _diceAmt, const std::string& _originNodeName);
  void EndTurnServer(int lastTurnID);
  void HandleLeaveOnlineGameServer(int existingPlayerCount, int leavePlayerTurnID);
  void HandleMatchEndServer();
  void HandleMatchEndServerResponse(const std::vector<std::string>& playerRanks,
                                    const std::vector<std::string>& playerCoins);
  void UpdatePlayerEnteredDictionary(const std::string& id);
  void InitiateGameplayServer();
  void SetDiceCommit(const std::string& commit) { diceCommit = commit; }
  void RecordRoll(int rollIndex, int turnID, int diceValue);
  void SetDiceReveal(const std::string& seed, const std::vector<online::DiceContribution>& entropy);
  // The result panel's "Verify dice": every roll of the match checked against the revealed seed; the
  // answer in plain words (also shown on the panel).
  std::string VerifyDice();
  // The server's board taken over: tokens, turn and die as the server has them.
  void ApplyBoardState(const online::BoardState& state);
  // Asks the server for its board after this device found itself out of step.
  void RequestBoardState(const std::string& why);

  // The timers' callbacks.
  void TurnTimeEnded();
  void ResponseTimeHalfed();
  void ResponseTimeEnded();

  // The local seat's turn ID (-1 without a board or a local seat).
  int MyTurnID() const;
  bool IsMyTurn() const { return currTurnID == MyTurnID(); }
  bool IsOnline() const { return IsOnlineMode(currentGameMode); }

  int GetCurrentTurnID() const { return currTurnID; }
  GameMode GetCurrentGameMode() const { return currentGameMode; }
  ManagerState GetCurrentState() const { return currState; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Routine LoadSceneRoutine();
  // Offline: the first roll, once the tutorial (on screen or still to come) has been put away.
  Routine FirstRollAfterTutorial();
  Routine HandshakeRoutine();
  void EnterOnlineGameplay();
  void DisplayOnlineSeats();
  // Online: the seat to play rolls next; the local die after `localDelay`, a remote seat's die waits.
  void OfferDiceOnline(double localDelay);
  void StartResponseWait(float seconds);
  void StopTimers();
  // Seat index of a turn ID among the server's seats, or -1.
  int SeatIndex(int turnID) const;
  // The colour the board is turned for: the human's (PvM), the first player's (OffMulti), the local
  // player's (online); none while it is not known.
  std::optional<PlayerColor> ViewColor() const;
  void SetupBoard();
  void StartMatch();
  void HighlightCurrentSeat();
  // The seat with `currTurnID` gets the die after `delay` seconds (a human's or a computer's).
  void OfferDice(double humanDelay, double computerDelay);
  // Says at the mover's seat why its roll moved nothing (a third six, or no token that can move).
  void ShowPassNotice() const;

  int lastRoll_ = 0;  // the value of the last roll handed over (-1 for a third six)
};

}  // namespace qp
