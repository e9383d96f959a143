#pragma once
// The board backgrounds page of the main menu: one option per backdrop, the chosen one marked
// "Selected" and not pressable, the others "Select". The choice is kept under the preference
// "SelectedBackground" (by the backdrop manager, which puts it behind the board of every match). All
// backdrops are free. Slides in and out on "Show" and "Close".

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace qp {

class BgSelectionPage : public MonoBehaviour {
 public:
  std::vector<Ref<Button>> optionButtons;      // in the backdrops' order
  std::vector<Ref<Text>> optionButtonTexts;
  std::string playerPrefsKey = "SelectedBackground";
  int selectedIndex = 0;
  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<Animator> animController;

  void SelectOption(int index);
  void EnableDisableButtons();
  void ShowMenu();
  void CloseMenu();

 protected:
  void Start() override;
};

}  // namespace qp
