#pragma once
// What the two kinds of seat share: a name, a colour, a turn ID and four tokens. A seat is a plain
// record owned by the board; when the match hands it a roll it works out which tokens can move and
// passes, moves one, or (a human with a real choice) waits for a select button.

#include <string>
#include <vector>

#include "engine/Object.h"
#include "match/PlayerSettings.h"

namespace qp {

class TokenController;

class PlayerSeat {
 public:
  virtual ~PlayerSeat() = default;

  std::string name;
  PlayerColor color = PlayerColor::Red;
  int turnID = 0;
  PlayerType type = PlayerType::Human;
  std::vector<Ref<TokenController>> playerTokens;   // in token-ID order
  std::vector<Ref<TokenController>> movePossibleTokens;

  virtual void AddToken(TokenController* token) = 0;
  virtual void TakeTurn(int diceAmt) = 0;
  // Hides the select button of every token of the seat.
  void ResetTokenButtons();
  // Nothing can move: the turn passes (even after a six).
  void EndTurn();

 protected:
  PlayerSeat(std::string seatName, PlayerColor seatColor, PlayerType seatType)
      : name(std::move(seatName)), color(seatColor), type(seatType) {}
};

}  // namespace qp
