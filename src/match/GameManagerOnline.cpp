// GameManager in an online match: the start-of-match handshake, the replay of the other devices' steps
// in the order the game server relays them, players leaving, the end of the match and the timers'
// callbacks. The offline turn cycle is in GameManager.cpp.

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "match/Achievements.h"
#include "match/DiceAudit.h"
#include "match/BackendRequester.h"
#include "match/DiceManager.h"
#include "match/GameManager.h"
#include "match/GameplayHUDManager.h"
#include "match/LudoBoardManager.h"
#include "match/MatchObserver.h"
#include "match/TokenController.h"
#include "match/TimeKeeper.h"
#include "online/SocketManager.h"
#include "shell/PopupManager.h"
#include "shell/SoundManager.h"

namespace qp {

namespace {

constexpr const char* kHandshakeRoutine = "QueryAllPlayerEnteredRoutine";
constexpr const char* kQuery = "#QueryAllPlayerEntered";
constexpr const char* kStartGame = "#StartGame";
constexpr int kHandshakeCode = -3;

LudoBoardManager* Board() { return LudoBoardManager::reference; }
GameplayHUDManager* Hud() { return GameplayHUDManager::reference; }
TimeKeeper* Timers() { return TimeKeeper::reference; }
SocketManager* Server() { return SocketManager::Instance; }
DiceManager* Dice() { return DiceManager::reference; }

void Drop(const std::string& operation, const std::string& why) {
  Debug::Log("GameManager -> " + operation + " -> " + why + ", ignored");
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

int GameManager::MyTurnID() const { return Board() ? Board()->GetMyTurnID() : -1; }

int GameManager::SeatIndex(int turnID) const {
  for (std::size_t i = 0; i < onlineTurnIDs.size() && static_cast<int>(i) < numPlayers; ++i) {
    if (onlineTurnIDs[i] == turnID) return static_cast<int>(i);
  }
  return -1;
}

bool GameManager::VerifyUserID(const std::string& idToCheck) const {
  return std::find(onlinePlayerIDs.begin(), onlinePlayerIDs.end(), idToCheck) != onlinePlayerIDs.end();
}

void GameManager::StartResponseWait(float seconds) {
  if (Timers()) Timers()->StartResponseTimer(seconds);
}

void GameManager::StopTimers() {
  if (!Timers()) return;
  Timers()->StopTurnTimer();
  Timers()->StopResponseTimer();
}

// ---- the start ----

void GameManager::EnterOnlineGameplay() {
  const int mine = MyTurnID();
  Debug::Log("Entering GAMEPLAY state");
  Debug::Log("Current Turn ID - " + std::to_string(currTurnID) + " | LudoBoardManager Turn ID - " +
             std::to_string(mine));
  if (Hud()) Hud()->ShowWaitingToStartPanel();
  if (currTurnID == mine) {
    StopCoroutine(kHandshakeRoutine);
    StartCoroutine(kHandshakeRoutine, HandshakeRoutine());
    Debug::Log("Waiting for other players to load their game");
    return;
  }
  serverInitiatedGameplay = false;
  StartMatch();
  // The starter's "#StartGame" starts this device's clock.
  if (Timers()) Timers()->StopTurnTimer();
  Debug::Log("I am not starting the game, so I am waiting for the query");
}

Routine GameManager::HandshakeRoutine() {
  while (true) {
    if (Server()) Server()->ChatMessageEmit(kHandshakeCode, kQuery);
    // The answers to this query arrive during the wait; the next cycle sees them.
    const bool everyone = std::all_of(allPlayersEntered.begin(), allPlayersEntered.end(),
                                      [](const auto& entry) { return entry.second; });
    co_await WaitForSeconds(handshakeInterval);
    if (everyone) break;
  }
  if (Hud()) Hud()->HideWaitingToStartPanel();
  if (Server()) Server()->ChatMessageEmit(kHandshakeCode, kStartGame);
  StartMatch();
}

void GameManager::UpdatePlayerEnteredDictionary(const std::string& id) {
  auto entry = allPlayersEntered.find(id);
  if (entry == allPlayersEntered.end()) return Drop("UpdatePlayerEnteredDictionary", "not a player of the match (" + id + ")");
  entry->second = true;
}

void GameManager::InitiateGameplayServer() {
  if (serverInitiatedGameplay) return;
  serverInitiatedGameplay = true;
  if (Hud()) Hud()->HideWaitingToStartPanel();
  if (Timers()) Timers()->StartTurnTimer(maxTurnTime);
}

void GameManager::DisplayOnlineSeats() {
  if (Timers()) Timers()->StartTurnTimer(maxTurnTime);
  autoTurnCounter = kAutoTurns;
  GameplayHUDManager* hud = Hud();
  if (!hud) return;
  auto text = [](const std::vector<std::string>& list, std::size_t i) { return i < list.size() ? list[i] : std::string(); };
  const std::string current = GameplayHUDManager::GetColorID(Board() ? Board()->GetPlayerColor(currTurnID) : PlayerColor::Red);
  if (numPlayers == 2) {
    hud->DisplayOnline2PData(text(playerNames, 0), text(playerNames, 1), text(playerColors, 0), text(playerColors, 1),
                             myColor, text(onlinePlayerIDs, 0), text(onlinePlayerIDs, 1), text(onlinePlayerCoins, 0),
                             text(onlinePlayerCoins, 1), text(onlinePlayerXPs, 0), text(onlinePlayerXPs, 1));
    hud->UpdateOnline2PData(current);
  } else {
    hud->DisplayOnlineMultiPData(playerNames, playerColors, myColor, onlinePlayerIDs, onlinePlayerCoins,
                                 onlinePlayerXPs);
    hud->UpdateOnlineMultiPDisplay(current);
  }
}

void GameManager::OfferDiceOnline(double localDelay) {
  DiceManager* dice = Dice();
  if (!dice) return;
  if (!IsMyTurn()) {
    dice->EnableDiceServer();
  } else if (localDelay <= 0) {
    dice->EnableDice();
  } else {
    dice->Invoke("EnableDice", localDelay);
  }
}

// ---- the others' steps ----

void GameManager::SetDiceDataServer(int diceTurnID, int diceValue) {
  if (currState != ManagerState::GAMEPLAY) return Drop("SetDiceDataServer", "no match in play");
  if (diceValue < 1 || diceValue > 6) return Drop("SetDiceDataServer", "a die of " + std::to_string(diceValue));
  if (SeatIndex(diceTurnID) < 0) return Drop("SetDiceDataServer", "no seat with turn ID " + std::to_string(diceTurnID));
  // Whatever was replaying lands first: the server's order of events is the board's.
  if (Board()) Board()->CompleteReplays();
  DiceManager* dice = Dice();
  if (!dice) return;
  if (IsMyTurn()) {
    // The echo of the own roll: the die that waits for it lands on the server's value; any other echo
    // changes nothing.
    if (dice->dice && !dice->dice->LandOnServerValue(diceValue)) Drop("SetDiceDataServer", "no roll waits for its value");
    return;
  }
  dice->UpdateDiceServer(diceValue);
}

void GameManager::SetPlayerMoveServer(int _turnID, int _tokenID, int _diceAmt, const std::string& _originNodeName) {
  if (currState != ManagerState::GAMEPLAY) return Drop("SetPlayerMoveServer", "no match in play");
  if (_turnID == MyTurnID()) return;  // the echo of the own move
  if (!Board()) return;
  Board()->CompleteReplays();
  Board()->MovePlayerServer(_turnID, _tokenID, _diceAmt, _originNodeName);
}

void GameManager::EndTurnServer(int lastTurnID) {
  if (currState != ManagerState::GAMEPLAY) return Drop("EndTurnServer", "no match in play");
  if (SeatIndex(lastTurnID) < 0) return Drop("EndTurnServer", "no seat with turn ID " + std::to_string(lastTurnID));
  if (Board()) Board()->CompleteReplays();
  currTurnID = lastTurnID;
  SetNextTurnID();
  if (Board() && Board()->IsAIPlayer(currTurnID)) return;
  OfferDiceOnline(kRollDelay);
}

// ---- leaving ----

void GameManager::HandleLeaveOnlineGameServer(int existingPlayerCount, int leavePlayerTurnID) {
  if (!IsOnline() || currState != ManagerState::GAMEPLAY) return Drop("HandleLeaveOnlineGameServer", "no match in play");
  const int leaverSeat = SeatIndex(leavePlayerTurnID);
  if (leaverSeat < 0) {
    return Drop("HandleLeaveOnlineGameServer", "no seat with turn ID " + std::to_string(leavePlayerTurnID));
  }
  if (Contains(leftTurnIDs, leavePlayerTurnID)) {
    return Drop("HandleLeaveOnlineGameServer", "turn ID " + std::to_string(leavePlayerTurnID) + " has left already");
  }
  if (Board()) Board()->CompleteReplays();
  if (Hud()) Hud()->EndAudioCall(true);
  // A call does not outlive a player's leaving: this device ends its own.
  if (Hud()) Hud()->ResetVideoCall();
  leftTurnIDs.push_back(leavePlayerTurnID);
  const int mine = MyTurnID();
  const bool localLeft = leavePlayerTurnID == mine;
  const std::string leaverName = Board() ? Board()->GetPlayerName(leavePlayerTurnID) : std::string();
  const PlayerColor leaverColor = Board() ? Board()->GetPlayerColor(leavePlayerTurnID) : PlayerColor::BLANK;
  if (MatchObserver* observer = FindMatchObserver()) observer->OnLeave(leavePlayerTurnID);

  if (existingPlayerCount != 1) {
    if (localLeft) {
      // The match goes on without this device.
      StopTimers();
      currState = ManagerState::MATCH_END;
      if (Hud()) Hud()->LoadScene();
    } else {
      if (Hud()) Hud()->ShowPlayerLeaveNotifications(leaverName + " has left the game");
      if (currTurnID == leavePlayerTurnID) {
        SetNextTurnID();
        if (!(Board() && Board()->IsAIPlayer(currTurnID))) OfferDiceOnline(kRollDelay);
      }
    }
    if (Hud()) Hud()->UpdateOnlineMultiPLeaveDisplay(GameplayHUDManager::GetColorID(leaverColor));
    if (Board()) Board()->RemovePlayerFromBoard(leaverColor);
    return;
  }

  if (!localLeft && Hud()) Hud()->ShowPlayerLeaveNotifications(leaverName + " has left the game");
  int remaining = -1;
  for (std::size_t i = 0; i < onlineTurnIDs.size() && static_cast<int>(i) < numPlayers; ++i) {
    const int id = onlineTurnIDs[i];
    Debug::Log("onlineTurnIDs[" + std::to_string(i) + "] - " + std::to_string(id) + " | leftTurnIDs contains - " +
               (Contains(leftTurnIDs, id) ? "True" : "False"));
    if (id != leavePlayerTurnID && !Contains(leftTurnIDs, id)) remaining = id;
  }
  finishedTurnIDs = {remaining, leavePlayerTurnID};
  std::vector<std::string> ranking;
  for (int id : finishedTurnIDs) {
    if (const int seat = SeatIndex(id); seat >= 0 && seat < static_cast<int>(onlinePlayerIDs.size()))
      ranking.push_back(onlinePlayerIDs[static_cast<std::size_t>(seat)]);
  }
  if (!localLeft) {
    Debug::Log("HandleLeaveOnlineGameServer() -> Emmiting End Game");
    Debug::Log("My Turn ID -> " + std::to_string(mine) + " | Leave Player Turn ID -> " +
               std::to_string(leavePlayerTurnID));
    if (Server()) Server()->EndGameEmit(ranking);
  }
  StartResponseWait(maxResponseTime);
}

// ---- the end ----

void GameManager::HandleMatchEndServer() {
  for (int id = 1; id <= numPlayers; ++id) {
    if (!Contains(finishedTurnIDs, id)) finishedTurnIDs.push_back(id);
  }
  std::vector<std::string> ranking;
  for (int id : finishedTurnIDs) {
    for (std::size_t i = 0; i < onlineTurnIDs.size() && i < onlinePlayerIDs.size(); ++i) {
      if (onlineTurnIDs[i] == id) ranking.push_back(onlinePlayerIDs[i]);
    }
  }
  Debug::Log("HandleMatchEndServer() -> Emmiting End Game");
  if (Hud()) Hud()->ResetVideoCall();
  if (Server()) Server()->EndGameEmit(ranking);
  StartResponseWait(maxResponseTime);
}

void GameManager::HandleMatchEndServerResponse(const std::vector<std::string>& playerRanks,
                                               const std::vector<std::string>& playerCoins) {
  if (!IsOnline()) return Drop("HandleMatchEndServerResponse", "not an online match");
  if (hasMultiplayerGameEnded) return Drop("HandleMatchEndServerResponse", "the result is in already");
  for (const std::string& id : playerRanks) {
    if (!VerifyUserID(id)) return Drop("HandleMatchEndServerResponse", "a ranking that names " + id);
  }
  if (Board()) Board()->CompleteReplays();
  MatchResult result;
  for (const std::string& id : playerRanks) {
    for (std::size_t i = 0; i < onlinePlayerIDs.size(); ++i) {
      if (onlinePlayerIDs[i] != id) continue;
      result.names.push_back(i < playerNames.size() ? playerNames[i] : std::string());
      break;
    }
  }
  const BackendRequester* backend = engine().services().Get<BackendRequester>();
  const std::string me = backend ? backend->UserID() : std::string();
  result.didWin = !playerRanks.empty() && !me.empty() && playerRanks.front() == me;
  if (result.didWin) {
    achievements::Unlock(achievements::kFirstWin);
    if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXGameplay::GameWin);
    result.header = "Congratulations !";
  } else {
    if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXGameplay::GameLost);
    result.header = "Bad Luck";
  }
  hasMultiplayerGameEnded = true;
  StopTimers();
  if (Hud()) Hud()->EndAudioCall(true);
  if (Hud()) Hud()->ResetVideoCall();
  // Every device is done with the match now, not only the one whose move ended it: the next match's
  // start must not be taken for a repeat of this one's.
  currState = ManagerState::MATCH_END;
  if (Hud()) Hud()->ShowGameOverOnline(result.header, result.names, playerCoins, result.didWin);
  if (MatchObserver* observer = FindMatchObserver()) observer->OnResult(result);
}

// ---- the timers ----

void GameManager::TurnTimeEnded() {
  if (!IsMyTurn()) {
    // The other player's events are overdue: wait a little longer than for an answer of our own.
    StartResponseWait(maxResponseTime + 2);
    return;
  }
  if (hasMultiplayerGameEnded) return;
  if (autoTurnCounter <= 0) {
    if (PopupManager::reference) PopupManager::reference->ShowAlert("You didn't take turn in time !");
    LeaveOnlineGame();
    return;
  }
  DiceManager* dice = Dice();
  // The automatic turn rolls the die that waits; when a six left a choice of tokens waiting instead, it
  // takes the first of them, as the player did not choose in time either.
  const bool rolled = dice && dice->AutoTurnDice();
  if (!rolled && !(Board() && Board()->ChooseForLocalSeat())) return;
  --autoTurnCounter;
  if (GameplayHUDManager* hud = Hud()) {
    const std::string code = GameplayHUDManager::GetColorID(Board() ? Board()->GetPlayerColor(currTurnID) : PlayerColor::Red);
    if (numPlayers == 2) hud->UpdateOnline2PAutoTurn(autoTurnCounter, code);
    else hud->UpdateOnlineMultiPAutoTurn(autoTurnCounter, code);
  }
}

void GameManager::ResponseTimeHalfed() {
  if (Hud()) Hud()->ShowConnectionNotifications("Poor Connection");
}

void GameManager::ResponseTimeEnded() {
  Debug::Log("Showing ConnectionLostPanel from ResponseTimeEnded");
  if (Hud()) Hud()->ShowConnectionLostPanel();
}

// ---- fair play ----

void GameManager::RecordRoll(int rollIndex, int turnID, int diceValue) {
  if (SeatIndex(turnID) < 0) return Drop("RecordRoll", "no seat with turn ID " + std::to_string(turnID));
  // The first value seen for a roll number is the one played.
  diceRolls.emplace(rollIndex, diceValue);
}

void GameManager::SetDiceReveal(const std::string& seed, const std::vector<online::DiceContribution>& entropy) {
  diceSeed = seed;
  diceEntropy = entropy;
}

std::string GameManager::VerifyDice() {
  std::vector<dice_audit::Contribution> contributions;
  for (const online::DiceContribution& c : diceEntropy) contributions.push_back({c.turnId, c.entropy});
  const dice_audit::Verdict verdict = dice_audit::Verify(diceCommit, diceSeed, contributions, diceRolls);
  Debug::Log("GameManager -> VerifyDice -> " + verdict.text);
  if (Hud()) Hud()->ShowDiceVerdict(verdict.text, verdict.ok);
  return verdict.text;
}

void GameManager::RequestBoardState(const std::string& why) {
  Debug::Log("GameManager -> RequestBoardState -> " + why + ": asking for the server's board");
  if (Server()) Server()->BoardStateRequestEmit();
}

void GameManager::ApplyBoardState(const online::BoardState& state) {
  const char* op = "ApplyBoardState";
  if (!IsOnline() || currState != ManagerState::GAMEPLAY || !Board()) return Drop(op, "no match in play");
  if (SeatIndex(state.turnId) < 0) return Drop(op, "no seat with turn ID " + std::to_string(state.turnId));
  for (const std::vector<int>* list : {&state.finished, &state.left}) {
    for (int id : *list) {
      if (SeatIndex(id) < 0) return Drop(op, "no seat with turn ID " + std::to_string(id));
    }
  }
  // Every named token must be a token of its seat and every node a node of the board.
  std::vector<std::pair<TokenController*, Node*>> places;
  for (const online::BoardToken& t : state.tokens) {
    const std::string name = t.colorCode + std::to_string(t.tokenId);
    if (SeatIndex(t.turnId) < 0 || GameplayHUDManager::GetColorID(Board()->GetPlayerColor(t.turnId)) != t.colorCode) {
      return Drop(op, "token " + name + " of no seat with turn ID " + std::to_string(t.turnId));
    }
    Node* node = Board()->GetNodeByName(t.node);
    if (!node) return Drop(op, "no node named \"" + t.node + "\"");
    TokenController* token = nullptr;
    for (TokenController* candidate : Board()->Tokens()) {
      if (GameplayHUDManager::GetColorID(candidate->GetTokenColor()) == t.colorCode && candidate->GetTokenID() == t.tokenId)
        token = candidate;
    }
    if (!token) return Drop(op, "no token " + name + " on the board");
    places.emplace_back(token, node);
  }
  Debug::Log("GameManager -> ApplyBoardState -> taking the server's board over (turn " + std::to_string(state.turnId) +
             ")");
  Board()->CompleteReplays();
  for (TokenController* token : Board()->Tokens()) token->StopMoving();
  // Off their nodes first, then onto the server's, so no square is counted twice on the way.
  for (auto& [token, node] : places) token->PlaceOn(nullptr);
  for (auto& [token, node] : places) token->PlaceOn(node);
  for (int id : state.left) {
    if (Contains(leftTurnIDs, id)) continue;
    leftTurnIDs.push_back(id);
    const PlayerColor color = Board()->GetPlayerColor(id);
    if (Hud()) Hud()->UpdateOnlineMultiPLeaveDisplay(GameplayHUDManager::GetColorID(color));
    Board()->RemovePlayerFromBoard(color);
  }
  finishedTurnIDs = state.finished;
  DiceManager* dice = Dice();
  if (dice) {
    if (dice->dice) dice->dice->CancelRoll();
    dice->sameDiceCounter = state.sixes;
  }
  currTurnID = state.turnId;
  HighlightCurrentSeat();
  if (state.rollDue) {
    OfferDiceOnline(0);
  } else if (state.diceValue && IsMyTurn()) {
    // The roll this seat must still move with.
    doRepeatTurn = *state.diceValue == 6;
    Board()->SetPlayerTurn(currTurnID, *state.diceValue);
  } else if (IsMyTurn()) {
    if (Server()) Server()->EndTurnEmit(std::to_string(currTurnID));
    StartResponseWait(maxResponseTime);
  } else if (dice) {
    dice->EnableDiceServer();
  }
  if (MatchObserver* observer = FindMatchObserver()) observer->OnBoardState();
}

}  // namespace qp
