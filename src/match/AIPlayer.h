#pragma once
// The computer opponent. It looks no further than where each movable token would land: it brings a new
// token out, else captures, else lands on a safe square, else moves a token chosen at random.

#include "match/PlayerSeat.h"

namespace qp {

class Node;

class AIPlayer : public PlayerSeat {
 public:
  explicit AIPlayer(std::string seatName = {}, PlayerColor seatColor = PlayerColor::Red)
      : PlayerSeat(std::move(seatName), seatColor, PlayerType::AI) {}

  std::vector<Ref<Node>> movePossibleTargets;  // the destination of each movable token, index for index

  void AddToken(TokenController* token) override;
  void TakeTurn(int diceAmt) override;
  void EngageAIBrain(int diceAmt);
};

}  // namespace qp
