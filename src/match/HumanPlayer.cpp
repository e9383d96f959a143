#include "match/HumanPlayer.h"

#include <algorithm>

#include "engine/Debug.h"
#include "match/TokenController.h"

namespace qp {

void HumanPlayer::AddToken(TokenController* token) {
  playerTokens.emplace_back(token);
  token->AssignPlayer(this);
}

void HumanPlayer::TakeTurn(int diceAmt) {
  isAllInSpawn = false;
  movePossibleTokens.clear();
  for (const Ref<TokenController>& token : playerTokens) {
    if (token && token->CalculateMovePossible(diceAmt)) movePossibleTokens.push_back(token);
  }
  if (movePossibleTokens.empty()) {
    EndTurn();
    return;
  }
  CheckAutoMove();
}

// Needs a non-empty movePossibleTokens, which TakeTurn ensures: all_of is true for an empty list,
// so front() would be read from nothing.
void HumanPlayer::CheckAutoMove() {
  if (movePossibleTokens.size() == 1) {
    movePossibleTokens.front()->PressSelectButton();
    return;
  }
  isAllInSpawn = std::all_of(movePossibleTokens.begin(), movePossibleTokens.end(), [](const Ref<TokenController>& t) {
    return t && t->GetCurrentNode() && t->GetCurrentNode()->nType == NodeType::SPAWN;
  });
  // Leaving spawn with a six lands every one of them on the same entry square: no choice to make.
  if (isAllInSpawn) {
    movePossibleTokens.front()->PressSelectButton();
    return;
  }
  for (const Ref<TokenController>& token : movePossibleTokens) {
    if (token) token->ShowSelectButton();
  }
}

void HumanPlayer::RemoveAllTokens() {
  // The loop runs over a copy, so it stays valid even if removing a token changes playerTokens.
  const auto tokens = playerTokens;
  for (const Ref<TokenController>& token : tokens) {
    if (token) token->RemoveFromNode();
  }
}

void HumanPlayer::TakeTurnServer(int _tokenID, int _diceAmt, const std::string& _originNodeName) {
  for (const Ref<TokenController>& token : playerTokens) {
    if (token && token->GetTokenID() == _tokenID) {
      token->MoveTokenServer(_diceAmt, _originNodeName);
      return;
    }
  }
  Debug::Log("HumanPlayer -> TakeTurnServer -> " + name + " has no token " + std::to_string(_tokenID) +
             ", move ignored");
}

}  // namespace qp
