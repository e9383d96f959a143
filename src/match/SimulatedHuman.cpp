/*
 * Polls the match each frame during gameplay and invokes the click handlers a person would
 * trigger. The die is tried first; only when it cannot be pressed are the human seats' tokens
 * searched for select buttons on offer. The counters record how many presses of each kind were
 * made.
 */
#include "match/SimulatedHuman.h"

#include <vector>

#include "engine/Engine.h"
#include "match/DiceManager.h"
#include "match/GameManager.h"
#include "match/LudoBoardManager.h"
#include "match/MatchRandom.h"
#include "match/TokenController.h"

namespace qp {

namespace {

bool Pressable(const Button* button) {
  return button && button->IsInteractable() && button->gameObject()->activeInHierarchy();
}

}  // namespace

void SimulatedHuman::Awake() { engine().DontDestroyOnLoad(gameObject()); }

void SimulatedHuman::Update() {
  const GameManager* match = GameManager::reference;
  if (!match || match->GetCurrentState() != ManagerState::GAMEPLAY) return;

  if (DiceManager* dice = DiceManager::reference; dice && dice->dice) {
    Button* button = dice->dice->diceButton.get();
    if (Pressable(button)) {
      ++dicePresses;
      button->onClick.Invoke();
      // One press per frame: the tokens are looked at again on a later frame, after the roll has
      // had its effect.
      return;
    }
  }

  const LudoBoardManager* board = LudoBoardManager::reference;
  if (!board) return;
  std::vector<TokenController*> offered;
  for (const auto& seat : board->humanPlayers) {
    for (const Ref<TokenController>& token : seat->playerTokens) {
      if (token && token->isSelectable && Pressable(token->selectButton.get())) offered.push_back(token.get());
    }
  }
  if (offered.empty()) return;
  // The list is not empty here, so index 0 is valid for Choice::First.
  const std::size_t pick =
      choice == Choice::Random ? static_cast<std::size_t>(MatchRandom::For(engine()).Below(static_cast<int>(offered.size())))
                               : 0;
  ++choicesMade;
  offered[pick]->selectButton->onClick.Invoke();
}

}  // namespace qp
