#include "lobby/PvMMenuController.h"

#include "engine/Engine.h"
#include "lobby/MenuActions.h"
#include "match/GameManager.h"
#include "shell/ChoiceMarkers.h"
#include "shell/TabSlider.h"

namespace qp {

void PvMMenuController::Start() {
  if (!animController) animController = GetComponent<Animator>();
  segments = widgets::TabSegments(numTabs);
  selectedColor = tabTokenIDs.empty() ? std::string() : tabTokenIDs[0];
  ChoosePlayers(TwoPlayerButton, 2);
  // The carousel as the scroll bar stands (the first colour in the scene), the first button hidden.
  ControlTab();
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

void PvMMenuController::ControlTab() {
  if (!tabScroller) return;
  const int selected = widgets::SelectedTab(segments, tabScroller->value());
  if (static_cast<std::size_t>(selected) < tabTokenIDs.size()) selectedColor = tabTokenIDs[static_cast<std::size_t>(selected)];
  for (std::size_t i = 0; i < tabTokens.size(); ++i) {
    if (tabTokens[i]) tabTokens[i]->anchoredPosition.y = static_cast<int>(i) == selected ? tokenYPosUp : tokenYPosDown;
  }
  widgets::ShowAllButtonsBut(tabButtons, selected);
}

void PvMMenuController::TabButtonPress(int index) {
  lobby::ClickSound();
  widgets::ShowAllButtonsBut(tabButtons, index);
  if (tabScroller) tabScroller->set_value(widgets::TabButtonValue(segments, index));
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
