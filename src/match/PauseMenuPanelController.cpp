#include "match/PauseMenuPanelController.h"

#include "engine/Engine.h"
#include "match/GameManager.h"

namespace qp {

void PauseMenuPanelController::Update() {
  if (engine().input().GetKeyDown(KeyCode::Escape)) Toggle();
}

void PauseMenuPanelController::Toggle() {
  if (animator) animator->SetTrigger(isOpen ? "Close" : "Open");
  isOpen = !isOpen;
  const bool online = GameManager::reference && GameManager::reference->IsOnline();
  if (hintText) hintText->text = online ? kOnlineText : kPausedText;
  HoldTheMatch(isOpen && !online);
}

// The game's whole time: the match is all that runs on it while this scene is up, and the panels slide
// on real time.
void PauseMenuPanelController::HoldTheMatch(bool hold) {
  if (hold == holding_) return;
  holding_ = hold;
  engine().SetTimeScale(hold ? 0 : 1);
}

// Leaving the match from the menu leaves the game's time running for the next scene.
void PauseMenuPanelController::OnDestroy() { HoldTheMatch(false); }

}  // namespace qp
