#include "match/GameManager.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "match/Achievements.h"
#include "match/BackendRequester.h"
#include "match/DiceAudit.h"
#include "match/DiceManager.h"
#include "match/GameBGManager.h"
#include "match/GameplayHUDManager.h"
#include "match/GameplayScene.h"
#include "match/LudoBoardManager.h"
#include "match/MatchObserver.h"
#include "match/TimeKeeper.h"
#include "match/TutorialManager.h"
#include "online/SocketManager.h"
#include "shell/PopupManager.h"
#include "shell/SceneManagement.h"
#include "shell/Settings.h"
#include "shell/SoundManager.h"

namespace qp {

InstanceField<GameManager> GameManager::reference;

namespace {

constexpr const char* kLoadRoutine = "LoadGameplaySceneRoutine";

LudoBoardManager* Board() { return LudoBoardManager::reference; }
GameplayHUDManager* Hud() { return GameplayHUDManager::reference; }
TimeKeeper* Timers() { return TimeKeeper::reference; }
SocketManager* Server() { return SocketManager::Instance; }

void PlaySound(ClipSFXGameplay clip) {
  if (SoundManager::reference) SoundManager::reference->PlaySFX(clip);
}

}  // namespace

GameManager::GameManager() : sceneToLoad(kGameplaySceneName) {}

void GameManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
  allPlayersEntered.clear();
  // The online waits are scene values in the game's data; tests and the simulator shorten them.
  if (const Settings* settings = engine().services().Get<Settings>()) {
    maxTurnTime = static_cast<float>(settings->GetDouble("turnTimeSeconds", maxTurnTime));
    maxResponseTime = static_cast<float>(settings->GetDouble("responseTimeSeconds", maxResponseTime));
    handshakeInterval = static_cast<float>(settings->GetDouble("handshakeIntervalSeconds", handshakeInterval));
  }
}

void GameManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

// ---- set-up ----

void GameManager::SetGameData(GameMode mode, int _numPlayers, PlayerColor _playerColor) {
  // This form serves play against the computer: playerNames and playerColors keep their earlier
  // values, and the PvM paths read playerColor instead.
  currentGameMode = mode;
  numPlayers = _numPlayers;
  playerColor = _playerColor;
  TransitionToState(ManagerState::LOAD_SCENE);
}

void GameManager::SetGameData(GameMode mode, int _numPlayers, std::vector<std::string> _playerNames,
                              std::vector<std::string> _playerColors) {
  currentGameMode = mode;
  numPlayers = _numPlayers;
  playerNames = std::move(_playerNames);
  playerColors = std::move(_playerColors);
  TransitionToState(ManagerState::LOAD_SCENE);
}

void GameManager::SetGameData(GameMode mode, int _numPlayers, std::vector<std::string> _playerNames,
                              std::vector<std::string> _playerColors, std::vector<int> _turnIDs,
                              std::vector<std::string> _playerIDs, std::vector<std::string> _playerCoins,
                              std::vector<std::string> _playerXPs) {
  currentGameMode = mode;
  numPlayers = _numPlayers;
  playerNames = std::move(_playerNames);
  playerColors = std::move(_playerColors);
  onlineTurnIDs = std::move(_turnIDs);
  onlinePlayerIDs = std::move(_playerIDs);
  onlinePlayerCoins = std::move(_playerCoins);
  onlinePlayerXPs = std::move(_playerXPs);
  TransitionToState(ManagerState::LOAD_SCENE);
  const BackendRequester* backend = engine().services().Get<BackendRequester>();
  const std::string me = backend ? backend->UserID() : std::string();
  for (std::size_t i = 0; i < onlinePlayerIDs.size() && i < playerColors.size(); ++i) {
    if (!me.empty() && onlinePlayerIDs[i] == me) myColor = playerColors[i];
  }
  // This device's share in the match's dice, from the system's cryptographic source, once per match.
  if (SocketManager::Instance) SocketManager::Instance->DiceEntropyEmit(dice_audit::RandomHex(16));
}

// ---- states ----

void GameManager::TransitionToState(ManagerState state) {
  switch (state) {
    case ManagerState::LOAD_SCENE:
      Debug::Log("Entering LOAD_SCENE state");
      allPlayersEntered.clear();
      finishedTurnIDs.clear();
      leftTurnIDs.clear();
      diceCommit.clear();
      diceRolls.clear();
      diceSeed.clear();
      diceEntropy.clear();
      hasGameEnded = serverInitiatedGameplay = hasMultiplayerGameEnded = isAITurn = doRepeatTurn = false;
      LoadGameplayScene();
      currState = ManagerState::LOAD_SCENE;
      break;
    case ManagerState::READY_BOARD:
      Debug::Log("Entering READY_BOARD state");
      currState = ManagerState::READY_BOARD;
      SetupBoard();
      UpdateAchievements();
      onBoardReady.Invoke();
      break;
    case ManagerState::GAMEPLAY:
      currState = ManagerState::GAMEPLAY;
      if (IsOnline()) {
        EnterOnlineGameplay();
        break;
      }
      StartMatch();
      break;
    case ManagerState::MATCH_END:
      Debug::Log("Entering MATCH_END state");
      currState = ManagerState::MATCH_END;
      if (!IsOnline()) {
        HandleMatchEnd();
        break;
      }
      // A voice call ends with the match, on each device by itself.
      if (Hud()) Hud()->EndAudioCall(true);
      HandleMatchEndServer();
      allPlayersEntered.clear();
      serverInitiatedGameplay = false;
      break;
    default:
      Debug::Log("GameManager -> TransitionToState() -> Failed to transit to state - " +
                 std::to_string(static_cast<std::int32_t>(state)));
      break;
  }
}

void GameManager::LoadGameplayScene() {
  // Stopping the earlier routine first keeps a repeated start from running two load sequences side
  // by side.
  StopCoroutine(kLoadRoutine);
  StartCoroutine(kLoadRoutine, LoadSceneRoutine());
}

Routine GameManager::LoadSceneRoutine() {
  std::shared_ptr<AsyncOperation> load = engine().sceneManager().LoadSceneAsync(sceneToLoad);
  if (!load) co_return;  // the scene manager has said why
  load->allowSceneActivation = false;
  while (load->progress() < 0.9f) co_await NextFrame();
  load->allowSceneActivation = true;
  while (!load->isDone()) co_await NextFrame();
  // The board faces the local player from its first frame on; the set-up turns it the same way.
  if (const std::optional<PlayerColor> view = ViewColor(); view && Board()) Board()->SetupBoardRotation(*view);
  if (GameBGManager::reference) GameBGManager::reference->SpawnBackground();
  co_await WaitForSeconds(kReadyDelay);
  TransitionToState(ManagerState::READY_BOARD);
}

std::optional<PlayerColor> GameManager::ViewColor() const {
  switch (currentGameMode) {
    case GameMode::PvM: return IsPlayableColor(playerColor) ? std::optional(playerColor) : std::nullopt;
    case GameMode::OffMulti: return playerColors.empty() ? std::nullopt : ParseColorCode(playerColors.front());
    default: return ParseColorCode(myColor);
  }
}

void GameManager::SetupBoard() {
  // Seat IDs run from 1 to numPlayers, so the first turn belongs to seat 1 whatever its colour.
  currTurnID = 1;
  LudoBoardManager* board = Board();
  // Without a board the set-up ends here: the state stays READY_BOARD and no die is offered.
  if (!board) {
    Debug::Log("GameManager -> SetupBoard -> no board in the scene \"" + sceneToLoad + "\"");
    return;
  }
  switch (currentGameMode) {
    case GameMode::PvM: board->SetupBoardVsMobile(numPlayers, playerColor); break;
    case GameMode::OffMulti: board->SetupBoardOfflineMultiplayer(numPlayers, playerNames, playerColors); break;
    case GameMode::OnMulti:
    case GameMode::OnVsFriends: {
      if (currentGameMode == GameMode::OnMulti) {
        board->SetupBoardOnlineMultiplayer(numPlayers, playerNames, onlinePlayerIDs, playerColors, onlineTurnIDs);
      } else {
        board->SetupBoardOnlineVsFriends(numPlayers, playerNames, onlinePlayerIDs, playerColors, onlineTurnIDs);
      }
      Debug::Log("Starting to Set 'allPlayersEntered' Dictionary");
      // Builds the table of who has entered, with everyone false until the local user is marked
      // below. The bound on the ID list guards against fewer IDs than seats.
      for (int i = 0; i < numPlayers && i < static_cast<int>(onlinePlayerIDs.size()); ++i) {
        allPlayersEntered[onlinePlayerIDs[static_cast<std::size_t>(i)]] = false;
        Debug::Log("Setting '" + onlinePlayerIDs[static_cast<std::size_t>(i)] + "' to false");
      }
      const BackendRequester* backend = engine().services().Get<BackendRequester>();
      const std::string me = backend ? backend->UserID() : std::string();
      if (auto it = allPlayersEntered.find(me); it != allPlayersEntered.end()) {
        it->second = true;
        Debug::Log("Setting '" + me + "' to true");
      }
      Debug::Log("End 'allPlayersEntered' Dictionary");
      break;
    }
  }
  // StartMatch runs inside this call for offline modes, so the board must be fully set up by now;
  // the music stops after the die has been offered.
  TransitionToState(ManagerState::GAMEPLAY);
  // The banner ad is shown here once the ads work exists.
  if (SoundManager::reference) SoundManager::reference->StopMusic();
}

void GameManager::StartMatch() {
  LudoBoardManager* board = Board();
  if (MatchObserver* observer = FindMatchObserver()) observer->OnMatchStart();
  if (GameplayHUDManager* hud = Hud()) {
    const std::string current = GameplayHUDManager::GetColorID(board ? board->GetPlayerColor(currTurnID) : PlayerColor::Red);
    if (IsOnline()) {
      DisplayOnlineSeats();
    } else if (currentGameMode == GameMode::OffMulti && numPlayers == 2) {
      auto at = [&](std::size_t i) { return i < playerNames.size() ? playerNames[i] : std::string(); };
      auto code = [&](std::size_t i) { return i < playerColors.size() ? playerColors[i] : std::string(); };
      hud->DisplayOffline2PData(at(0), at(1), code(0), code(1));
      hud->UpdateOffline2PData(current);
    } else if (currentGameMode == GameMode::OffMulti) {
      hud->DisplayOfflineMultiPData(playerNames, playerColors);
      hud->UpdateOfflineMultiPDisplay(current);
    } else if (numPlayers == 2) {
      hud->DisplayPvM2PData("YOU", "MOBILE", playerColor);
      hud->UpdatePvM2PData(current);
    } else {
      hud->DisplayPvM4PData("YOU", "MOB1", "MOB2", "MOB3", playerColor);
      hud->UpdatePvM4PDisplay(current);
    }
  }
  if (IsOnline()) OfferDiceOnline(0);
  else StartCoroutine("FirstRoll", FirstRollAfterTutorial());
}

Routine GameManager::FirstRollAfterTutorial() {
  // A tutorial page would cover the first moves; the match waits for the player to put it away.
  while (TutorialManager::reference && TutorialManager::reference->IsWaitingForPlayer()) co_await NextFrame();
  OfferDice(0, 0);
}

// ---- turns ----

void GameManager::OfferDice(double humanDelay, double computerDelay) {
  DiceManager* dice = DiceManager::reference;
  if (!dice) {
    Debug::Log("GameManager -> OfferDice -> no dice in the scene");
    return;
  }
  const bool computer = Board() && Board()->IsAIPlayer(currTurnID);
  // These are the names DiceManager registers in its constructor; Invoke finds the operation by
  // them, so a rename has to be made in both places.
  const char* operation = computer ? "EnableDiceAI" : "EnableDice";
  const double delay = computer ? computerDelay : humanDelay;
  if (delay <= 0) {
    if (computer) dice->EnableDiceAI();
    else dice->EnableDice();
  } else {
    dice->Invoke(operation, delay);
  }
}

void GameManager::SetDiceData(int diceAmt, bool repeatTurn) {
  doRepeatTurn = repeatTurn;
  lastRoll_ = diceAmt;
  if (MatchObserver* observer = FindMatchObserver()) observer->OnRoll(currTurnID, diceAmt, repeatTurn);
  // A six keeps the turn timer running into the repeat roll.
  if (IsOnline() && !repeatTurn && Timers()) Timers()->StopTurnTimer();
  if (Board()) Board()->SetPlayerTurn(currTurnID, diceAmt);
}

void GameManager::EndTurn(int, bool giveSamePlayerTurn) {
  if (MatchObserver* observer = FindMatchObserver()) observer->OnEndTurn(currTurnID, giveSamePlayerTurn);
  CheckGameEnd();
  if (hasGameEnded) {
    TransitionToState(ManagerState::MATCH_END);
    return;
  }
  if (giveSamePlayerTurn) {
    if (DiceManager::reference) DiceManager::reference->ResetSameDiceCounter();
    if (IsOnline()) OfferDiceOnline(kHumanRepeatDelay);
    else OfferDice(kHumanRepeatDelay, kRollDelay);
    return;
  }
  if (!doRepeatTurn) {
    if (IsOnline()) {
      // The server's echo passes the turn, on this device too.
      if (Server()) Server()->EndTurnEmit(std::to_string(currTurnID));
      StartResponseWait(maxResponseTime);
      return;
    }
    SetNextTurnID();
  }
  if (IsOnline()) OfferDiceOnline(kRollDelay);
  else OfferDice(kRollDelay, kRollDelay);
}

void GameManager::EndTurn() {
  if (MatchObserver* observer = FindMatchObserver()) observer->OnPass(currTurnID);
  ShowPassNotice();
  if (IsOnline()) {
    if (Server()) Server()->EndTurnEmit(std::to_string(currTurnID));
    StartResponseWait(maxResponseTime);
    return;
  }
  SetNextTurnID();
  OfferDice(kRollDelay, kRollDelay);
}

void GameManager::ShowPassNotice() const {
  GameplayHUDManager* hud = Hud();
  if (!hud) return;
  if (lastRoll_ < 0) hud->ShowRollNotice("Third six: the turn is lost");
  else hud->ShowRollNotice("No move with a " + std::to_string(lastRoll_));
}

void GameManager::SetNextTurnID() {
  // Steps to the next seat, wrapping after the last, then moves past seats that are out. One pass
  // may not be enough, as the lists are in no seat order: with 4 seats, turn 2 and finished 4, 3,
  // the step gives 3, the first pass 4, the second wraps to 1, and the third changes nothing and
  // stops.
  currTurnID = currTurnID + 1 > numPlayers ? 1 : currTurnID + 1;
  auto skipOver = [&](const std::vector<int>& out) {
    bool changed = false;
    for (int id : out) {
      if (id == currTurnID) {
        ++currTurnID;
        changed = true;
      }
      // Wrapped inside the loop, so the remaining IDs are compared with a real seat and not with
      // numPlayers + 1.
      if (currTurnID > numPlayers) currTurnID = 1;
    }
    return changed;
  };
  // A pass that changes nothing means the seat is in play. When every seat is out nothing is, and the
  // passes would go on for ever; the cap ends them (the end of the match has been missed in that case).
  for (int pass = 0; pass <= numPlayers + 1; ++pass) {
    const bool finishedMoved = skipOver(finishedTurnIDs);
    const bool leftMoved = skipOver(leftTurnIDs);
    if (!finishedMoved && !leftMoved) break;
    if (pass == numPlayers + 1) Debug::Log("GameManager -> SetNextTurnID -> no seat left in play");
  }
  isAITurn = Board() && Board()->IsAIPlayer(currTurnID);
  // Sixes in a row belong to one seat, so the count must not carry over to the next.
  if (DiceManager::reference) DiceManager::reference->ResetSameDiceCounter();
  HighlightCurrentSeat();
  if (MatchObserver* observer = FindMatchObserver()) observer->OnTurn(currTurnID);
}

void GameManager::HighlightCurrentSeat() {
  if (IsOnline() && Timers()) Timers()->StartTurnTimer(maxTurnTime);
  GameplayHUDManager* hud = Hud();
  if (!hud) return;
  const std::string code = GameplayHUDManager::GetColorID(Board() ? Board()->GetPlayerColor(currTurnID) : PlayerColor::Red);
  switch (currentGameMode) {
    case GameMode::OffMulti:
      if (numPlayers > 2) hud->UpdateOfflineMultiPDisplay(code);
      else hud->UpdateOffline2PData(code);
      break;
    case GameMode::PvM:
      if (numPlayers == 4) hud->UpdatePvM4PDisplay(code);
      else hud->UpdatePvM2PData(code);
      break;
    default:
      if (numPlayers > 2) hud->UpdateOnlineMultiPDisplay(code);
      else hud->UpdateOnline2PData(code);
      break;
  }
}

// ---- the end ----

void GameManager::NotifyPlayerFinish(int turnID) {
  // The order of this list is the ranking, and its first entry is the winner. CheckGameEnd
  // compares its length with the seats in play, so a seat must be reported once. A finish can set
  // hasGameEnded here, but the move to MATCH_END waits for EndTurn.
  finishedTurnIDs.push_back(turnID);
  if (MatchObserver* observer = FindMatchObserver()) observer->OnFinish(turnID);
  CheckGameEnd();
}

void GameManager::CheckGameEnd() {
  // One seat still playing ends the match: with 4 seats, 1 departed and 2 finished, 3 are in play
  // and 3 equals 2 + 1. The flag is raised here and never lowered; the next load clears it.
  const int inPlay = numPlayers - static_cast<int>(leftTurnIDs.size());
  const bool oneLeft = inPlay == static_cast<int>(finishedTurnIDs.size()) + 1;
  if (currentGameMode != GameMode::PvM) {
    if (oneLeft) hasGameEnded = true;
    return;
  }
  Debug::Log("CheckGameEnd() -> Current mode is PvM");
  // Against the computer the match also ends once the human is home, even if several computer
  // seats are still playing. With no board to ask, a finished seat counts as human.
  bool humanPlayerFinished = false;
  for (std::size_t i = 0; i < finishedTurnIDs.size(); ++i) {
    const PlayerType type = Board() ? Board()->GetPlayerType(finishedTurnIDs[i]) : PlayerType::Human;
    Debug::Log("CheckGameEnd() -> Current mode is PvM -> i = " + std::to_string(i) + ", Player type = " + TypeName(type));
    if (type == PlayerType::Human) {
      humanPlayerFinished = true;
      Debug::Log("CheckGameEnd() -> Current mode is PvM -> humanPlayerFinished - true");
      break;
    }
  }
  if (humanPlayerFinished || oneLeft) {
    hasGameEnded = true;
    Debug::Log("CheckGameEnd() -> Current mode is PvM -> hasGameEnded - true");
  }
}

void GameManager::HandleMatchEnd() {
  LudoBoardManager* board = Board();
  const int winner = finishedTurnIDs.empty() ? -1 : finishedTurnIDs.front();
  const bool computerWon = board && board->IsAIPlayer(winner);
  auto nameOf = [&](int turnID) { return board ? board->GetPlayerName(turnID) : std::string(); };
  MatchResult result;
  if (currentGameMode == GameMode::PvM) {
    if (computerWon) {
      SaveAIGameStatus("L", "0");
      PlaySound(ClipSFXGameplay::GameLost);
      result.header = numPlayers == 2 ? "Sorry" : "You Lost";
    } else {
      SaveAIGameStatus("W", "100");
      achievements::Unlock(achievements::kFirstWin);
      PlaySound(ClipSFXGameplay::GameWin);
      result.header = "Congratulations !";
      result.didWin = true;
    }
  } else {
    PlaySound(ClipSFXGameplay::GameWin);
    result.header = "Game Over";
    result.didWin = true;
    if (numPlayers > 2) {
      for (int id = 1; id <= numPlayers; ++id) {
        if (std::find(finishedTurnIDs.begin(), finishedTurnIDs.end(), id) == finishedTurnIDs.end())
          finishedTurnIDs.push_back(id);
      }
    }
  }
  if (numPlayers == 2) {
    result.body = nameOf(winner) + " WON !";
  } else {
    for (int id : finishedTurnIDs) result.names.push_back(nameOf(id));
  }
  if (GameplayHUDManager* hud = Hud()) {
    if (result.body) hud->ShowGameOver2P(result.header, *result.body, result.didWin);
    else hud->ShowGameOver4P(result.header, result.names, result.didWin);
    const BackendRequester* backend = engine().services().Get<BackendRequester>();
    hud->ShowResultNote(currentGameMode == GameMode::PvM && backend && backend->IsOffline() ? kNotRecordedNote : "");
  }
  if (MatchObserver* observer = FindMatchObserver()) observer->OnResult(result);
}

void GameManager::SaveAIGameStatus(const std::string& _game_status, const std::string& _winning_amount) {
  BackendRequester* backend = engine().services().Get<BackendRequester>();
  if (!backend) {
    Debug::Log("GameManager -> SaveAIGameStatus -> no backend to record the result with (game_status = " +
               _game_status + ")");
    return;
  }
  if (backend->IsOffline()) {
    Debug::Log("GameManager -> SaveAIGameStatus -> played offline, the result is not recorded (game_status = " +
               _game_status + ")");
    return;
  }
  backend->Send(
      "SAVE_AI_GAME", "POST", {{"game_status", _game_status}, {"bet_coins", _winning_amount}},
      {{"Authorization", "Bearer " + backend->BearerToken()}},
      [](const std::string& text) { Debug::Log("Success................" + text); },
      [](const std::string& text) {
        Debug::Log("Failure................" + text);
        if (PopupManager::reference) PopupManager::reference->ShowAlert("Get Profile Details Failure");
      });
}

void GameManager::UpdateAchievements() {
  PlayerPrefs& prefs = engine().prefs();
  if (!prefs.HasKey(kGamesPlayedKey)) {
    prefs.SetInt(kGamesPlayedKey, 1);
    prefs.Save();
    achievements::Unlock(achievements::kFirstGame);
    return;
  }
  // The first set-up stored 1 and the second reads 1 and stores 2, so the seventh is the first to
  // read 6 and unlock the achievement. Later ones call Unlock again.
  const int played = prefs.GetInt(kGamesPlayedKey);
  if (played >= 6) achievements::Unlock(achievements::kGettingInTheGroove);
  // Each set-up counts one more match played, so the six-games achievement can be reached.
  prefs.SetInt(kGamesPlayedKey, played + 1);
  prefs.Save();
}

void GameManager::PlayAgain() {
  if (IsOnline()) {
    Debug::Log("GameManager -> PlayAgain -> an online match is not played again from its result");
    return;
  }
  TransitionToState(ManagerState::LOAD_SCENE);
}

void GameManager::LeaveOnlineGame() {
  if (IsOnline()) {
    LeaveOnlineGame(MyTurnID());
    return;
  }
  if (Hud()) Hud()->LoadScene();
  else engine().sceneManager().LoadScene(kMainMenuScene);
}

void GameManager::LeaveOnlineGame(int leaverTurnID) {
  if (Server()) Server()->LeaveOnlineGameEmit(std::to_string(leaverTurnID));
}

}  // namespace qp
