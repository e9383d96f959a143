/*
 * Turns the back key into alternating Open and Close triggers, with isOpen choosing which one
 * comes next.
 */
#include "match/PauseMenuPanelController.h"

#include "engine/Engine.h"

namespace qp {

void PauseMenuPanelController::Update() {
  if (engine().input().GetKeyDown(KeyCode::Escape)) Toggle();
}

void PauseMenuPanelController::Toggle() {
  if (animator) animator->SetTrigger(isOpen ? "Close" : "Open");
  isOpen = !isOpen;
}

}  // namespace qp
