/*
 * Hides select buttons across the seat's tokens, skipping empty references, and passes the turn
 * through the current GameManager.
 */
#include "match/PlayerSeat.h"


#include "match/GameManager.h"
#include "match/TokenController.h"

namespace qp {

void PlayerSeat::ResetTokenButtons() {
  for (const Ref<TokenController>& token : playerTokens) {
    if (token) token->HideSelectButton();
  }
}

void PlayerSeat::EndTurn() {
  if (GameManager::reference) GameManager::reference->EndTurn();
}

}  // namespace qp
