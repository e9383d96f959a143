/*
 * Plays a computer turn: collects the tokens that can move by the dice amount, picks one by ranked
 * rules and presses its select button. EngageAIBrain works on the two parallel lists, so TakeTurn
 * fills them first, and it ends the turn itself when they stay empty.
 */
#include "match/AIPlayer.h"

#include "engine/Engine.h"
#include "match/MatchRandom.h"
#include "match/TokenController.h"

namespace qp {

// The token must not be null, as it is called right after it is stored.
void AIPlayer::AddToken(TokenController* token) {
  playerTokens.emplace_back(token);
  token->AssignPlayer(this);
}

void AIPlayer::TakeTurn(int diceAmt) {
  movePossibleTokens.clear();
  movePossibleTargets.clear();
  for (const Ref<TokenController>& token : playerTokens) {
    Node* target = nullptr;
    if (token && token->CalculateMovePossibleAI(diceAmt, target)) {
      movePossibleTokens.push_back(token);
      movePossibleTargets.emplace_back(target);
    }
  }
  if (movePossibleTokens.empty()) {
    EndTurn();
    return;
  }
  EngageAIBrain(diceAmt);
}

void AIPlayer::EngageAIBrain(int) {
  const std::size_t count = movePossibleTokens.size();
  // Returns the first match in list order, so among equals the token added earlier wins.
  auto first = [&](auto&& rule) -> TokenController* {
    for (std::size_t i = 0; i < count; ++i) {
      if (movePossibleTokens[i] && movePossibleTargets[i] && rule(*movePossibleTokens[i], *movePossibleTargets[i]))
        return movePossibleTokens[i].get();
    }
    return nullptr;
  };
  TokenController* chosen = first([](const TokenController& t, const Node&) {
    return t.GetCurrentNode() && t.GetCurrentNode()->nType == NodeType::SPAWN;
  });
  // Each rule runs only if the ones before it found nothing.
  if (!chosen) chosen = first([](const TokenController& t, const Node& target) { return target.WillReplaceToken(&t); });
  if (!chosen) chosen = first([](const TokenController&, const Node& target) { return target.isSafe; });
  if (!chosen) {
    Engine* engine = Engine::Current();
    // Without a current engine there is no random source, and the first movable token is taken.
    const int pick = engine ? MatchRandom::For(*engine).Below(static_cast<int>(count)) : 0;
    chosen = movePossibleTokens[static_cast<std::size_t>(pick)].get();
  }
  if (chosen) chosen->PressSelectButton();
}

}  // namespace qp
