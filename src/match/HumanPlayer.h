#pragma once
// A seat played by a person: on this device (`Local`) or, online, on another one (`Server`). With one
// movable token, or with only spawn tokens able to move, it moves at once; with a real choice it shows
// the select buttons and waits.

#include "match/PlayerSeat.h"

namespace qp {

class HumanPlayer : public PlayerSeat {
 public:
  explicit HumanPlayer(std::string seatName = {}, PlayerColor seatColor = PlayerColor::Red)
      : PlayerSeat(std::move(seatName), seatColor, PlayerType::Human) {}

  PlayerNetwork network = PlayerNetwork::Local;
  bool isAllInSpawn = false;

  void AddToken(TokenController* token) override;
  void TakeTurn(int diceAmt) override;
  void CheckAutoMove();
  // The player left: every token leaves its node and is destroyed.
  void RemoveAllTokens();
  // Online: replays another device's move of the token with that ID.
  void TakeTurnServer(int _tokenID, int _diceAmt, const std::string& _originNodeName);
};

}  // namespace qp
