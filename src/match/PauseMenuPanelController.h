#pragma once
// The pause menu: the back key opens it and, pressed again, closes it. In a match on this device alone
// (against the computer, pass-and-play) the match's game time stands still while it is open: the turn,
// the computer's delays and the animations wait. An online match cannot wait for one player and goes
// on behind it, as the menu says.

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace qp {

class PauseMenuPanelController : public MonoBehaviour {
 public:
  static constexpr const char* kPausedText = "The match waits until you resume.";
  static constexpr const char* kOnlineText = "Online matches go on while this menu is open.";

  Ref<Animator> animator;
  Ref<Text> hintText;  // what happens to the match meanwhile
  bool isOpen = false;

  // What the back key does; the menu's own buttons use it too.
  void Toggle();
  // Whether the match's time stands still because of this menu.
  bool HoldsTheMatch() const { return holding_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void HoldTheMatch(bool hold);
  bool holding_ = false;
};

}  // namespace qp
