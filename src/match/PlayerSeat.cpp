#include "match/PlayerSeat.h"

#include "engine/GameObject.h"

#include "match/GameManager.h"
#include "match/TokenController.h"

namespace qp {

void PlayerSeat::ResetTokenButtons() {
  for (const Ref<TokenController>& token : playerTokens) {
    if (!token) continue;
    token->isSelectable = false;
    if (token->selectButton) token->selectButton->gameObject()->SetActive(false);
  }
}

void PlayerSeat::EndTurn() {
  if (GameManager::reference) GameManager::reference->EndTurn();
}

}  // namespace qp
