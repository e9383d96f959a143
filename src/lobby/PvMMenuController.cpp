#include "lobby/PvMMenuController.h"

#include "engine/Engine.h"
#include "lobby/MenuActions.h"
#include "match/GameManager.h"
#include "shell/ChoiceMarkers.h"

namespace qp {

void PvMMenuController::Start() {
  if (!animController) animController = GetComponent<Animator>();
  ChoosePlayers(TwoPlayerButton, 2);
  SetUpCarousel();
}

void PvMMenuController::ShowMenu() {
  lobby::ClickSound();
  if (animController) animController->SetTrigger(showTrigger);
}

void PvMMenuController::CloseMenu() {
  lobby::ClickSound();
  if (animController) animController->SetTrigger(closeTrigger);
}

void PvMMenuController::ChoosePlayers(const Ref<Button>& pressed, int count) {
  widgets::MarkChosenButton(selectionIndicator, {TwoPlayerButton, FourPlayerButton}, pressed);
  selectedNumPlayers = count;
}

void PvMMenuController::SelectTwoPlayers() {
  lobby::ClickSound();
  ChoosePlayers(TwoPlayerButton, 2);
}

void PvMMenuController::SelectFourPlayers() {
  lobby::ClickSound();
  ChoosePlayers(FourPlayerButton, 4);
}

PlayerColor PvMMenuController::GetPlayerColor() const {
  return ParseColorCode(selectedColor).value_or(PlayerColor::BLANK);
}

void PvMMenuController::StartGame() {
  lobby::ClickSound();
  if (!GameManager::reference) {
    Debug::LogError("PvMMenuController -> StartGame -> No match state machine to start the match");
    return;
  }
  GameManager::reference->SetGameData(GameMode::PvM, selectedNumPlayers, GetPlayerColor());
}

}  // namespace qp
