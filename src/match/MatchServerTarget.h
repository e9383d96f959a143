#pragma once
// The match as the game-server client sees it: every match event is handed to the state machine
// (GameManager), its board (LudoBoardManager) or its response timer (TimeKeeper) of the moment. While
// there is no match (or no gameplay scene), nothing is a player of one and the events change nothing.

#include "online/SocketTargets.h"

namespace qp {

class MatchServerTarget final : public OnlineMatchTarget {
 public:
  bool VerifyUserID(const std::string& id) const override;
  ManagerState GetCurrentState() const override;
  int GetCurrentTurnID() const override;
  std::optional<int> GetMyTurnID() const override;
  void SetGameData(GameMode mode, int numPlayers, std::vector<std::string> playerNames,
                   std::vector<std::string> playerColors, std::vector<int> turnIDs, std::vector<std::string> playerIDs,
                   std::vector<std::string> playerCoins, std::vector<std::string> playerXPs) override;
  void SetDiceDataServer(int diceTurnID, int diceValue) override;
  void SetPlayerMoveServer(int turnID, int tokenID, int diceAmt, const std::string& originNodeName) override;
  void EndTurnServer(int lastTurnID) override;
  void HandleMatchEndServerResponse(const std::vector<std::string>& playerRanks,
                                    const std::vector<std::string>& playerCoins) override;
  void HandleLeaveOnlineGameServer(int existingPlayerCount, int leavePlayerTurnID) override;
  void UpdatePlayerEnteredDictionary(const std::string& id) override;
  void InitiateGameplayServer() override;
  void StopResponseTimer() override;
  void SetDiceCommit(const std::string& commit) override;
  void RecordRoll(int rollIndex, int turnID, int diceValue) override;
  void SetDiceReveal(const std::string& seed, const std::vector<online::DiceContribution>& entropy) override;
  void ApplyBoardState(const online::BoardState& state) override;
};

}  // namespace qp
