#pragma once
// The profile panel of the main menu: two statistics tabs chosen with a tab slider ("VS MOBILE",
// "VS MULTIPLAYER") and the phone number, edited in a small window and sent with UPDATE_PHONE. The
// panel slides in and out on its animator's "Show" and "Close".

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace qp {

class ProfileMenuController : public MonoBehaviour {
 public:
  // Shown while no number is stored.
  static constexpr const char* kNoNumber = "Number not registered";
  static constexpr int kNumberLength = 10;

  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  std::vector<Ref<GameObject>> infoPanels;
  Ref<Slider> tabScroller;
  std::vector<Ref<GameObject>> tabButtons;
  Ref<Text> tabText;
  int numTabs = 2;
  std::vector<std::string> tabNames = {"VS MOBILE", "VS MULTIPLAYER"};
  Ref<GameObject> editNumberWindow;
  Ref<InputField> numberInput;
  Ref<Text> numberDisplayText;
  Ref<Animator> animController;
  std::vector<float> segments;

  void ShowMenu();
  void CloseMenu();
  // The slider's value-changed handler.
  void ControlTab();
  void TabButtonPress(int index);
  void OpenEditNumberWindow();
  void CloseEditNumberWindow();
  void SubmitNumberEdit();
  void UpdatePhoneAPICall();

 protected:
  void Start() override;

 private:
  void ShowStoredNumber();
};

}  // namespace qp
