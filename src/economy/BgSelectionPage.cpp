#include "economy/BgSelectionPage.h"

#include "engine/Engine.h"
#include "match/GameBGManager.h"
#include "shell/ShellCalls.h"

namespace qp {

void BgSelectionPage::Start() {
  const PlayerPrefs& prefs = engine().prefs();
  selectedIndex = prefs.HasKey(playerPrefsKey) ? prefs.GetInt(playerPrefsKey) : 0;
  SelectOption(selectedIndex);
}

void BgSelectionPage::SelectOption(int index) {
  selectedIndex = index;
  EnableDisableButtons();
  if (GameBGManager::reference) GameBGManager::reference->SelectBackground(index);
}

void BgSelectionPage::EnableDisableButtons() {
  for (std::size_t i = 0; i < optionButtons.size(); ++i) {
    const bool chosen = static_cast<int>(i) == selectedIndex;
    if (optionButtons[i]) optionButtons[i]->interactable = !chosen;
    if (i < optionButtonTexts.size() && optionButtonTexts[i]) optionButtonTexts[i]->text = chosen ? "Selected" : "Select";
  }
}

void BgSelectionPage::ShowMenu() {
  shell::ClickSound();
  if (animController) animController->SetTrigger(showTrigger);
}

void BgSelectionPage::CloseMenu() {
  shell::ClickSound();
  if (animController) animController->SetTrigger(closeTrigger);
}

}  // namespace qp
