#include "match/MatchServerTarget.h"

#include "match/GameManager.h"
#include "match/LudoBoardManager.h"
#include "match/TimeKeeper.h"

namespace qp {

namespace {
GameManager* Match() { return GameManager::reference; }
}  // namespace

bool MatchServerTarget::VerifyUserID(const std::string& id) const { return Match() && Match()->VerifyUserID(id); }

ManagerState MatchServerTarget::GetCurrentState() const {
  return Match() ? Match()->GetCurrentState() : ManagerState::MATCH_END;
}

int MatchServerTarget::GetCurrentTurnID() const { return Match() ? Match()->GetCurrentTurnID() : 0; }

std::optional<int> MatchServerTarget::GetMyTurnID() const {
  if (!LudoBoardManager::reference) return std::nullopt;
  return LudoBoardManager::reference->GetMyTurnID();
}

void MatchServerTarget::SetGameData(GameMode mode, int numPlayers, std::vector<std::string> playerNames,
                                    std::vector<std::string> playerColors, std::vector<int> turnIDs,
                                    std::vector<std::string> playerIDs, std::vector<std::string> playerCoins,
                                    std::vector<std::string> playerXPs) {
  if (!Match()) return;
  Match()->SetGameData(mode, numPlayers, std::move(playerNames), std::move(playerColors), std::move(turnIDs),
                       std::move(playerIDs), std::move(playerCoins), std::move(playerXPs));
}

void MatchServerTarget::SetDiceDataServer(int diceTurnID, int diceValue) {
  if (Match()) Match()->SetDiceDataServer(diceTurnID, diceValue);
}

void MatchServerTarget::SetPlayerMoveServer(int turnID, int tokenID, int diceAmt, const std::string& originNodeName) {
  if (Match()) Match()->SetPlayerMoveServer(turnID, tokenID, diceAmt, originNodeName);
}

void MatchServerTarget::EndTurnServer(int lastTurnID) {
  if (Match()) Match()->EndTurnServer(lastTurnID);
}

void MatchServerTarget::HandleMatchEndServerResponse(const std::vector<std::string>& playerRanks,
                                                     const std::vector<std::string>& playerCoins) {
  if (Match()) Match()->HandleMatchEndServerResponse(playerRanks, playerCoins);
}

void MatchServerTarget::HandleLeaveOnlineGameServer(int existingPlayerCount, int leavePlayerTurnID) {
  if (Match()) Match()->HandleLeaveOnlineGameServer(existingPlayerCount, leavePlayerTurnID);
}

void MatchServerTarget::UpdatePlayerEnteredDictionary(const std::string& id) {
  if (Match()) Match()->UpdatePlayerEnteredDictionary(id);
}

void MatchServerTarget::InitiateGameplayServer() {
  if (Match()) Match()->InitiateGameplayServer();
}

void MatchServerTarget::StopResponseTimer() {
  if (TimeKeeper::reference) TimeKeeper::reference->StopResponseTimer();
}

void MatchServerTarget::SetDiceCommit(const std::string& commit) {
  if (Match()) Match()->SetDiceCommit(commit);
}

void MatchServerTarget::RecordRoll(int rollIndex, int turnID, int diceValue) {
  if (Match()) Match()->RecordRoll(rollIndex, turnID, diceValue);
}

void MatchServerTarget::SetDiceReveal(const std::string& seed, const std::vector<online::DiceContribution>& entropy) {
  if (Match()) Match()->SetDiceReveal(seed, entropy);
}

void MatchServerTarget::ApplyBoardState(const online::BoardState& state) {
  if (Match()) Match()->ApplyBoardState(state);
}

}  // namespace qp
