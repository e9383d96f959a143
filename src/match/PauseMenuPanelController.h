#pragma once
// The pause menu: the back key opens it and, pressed again, closes it. The match goes on behind it.

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"

namespace qp {

class PauseMenuPanelController : public MonoBehaviour {
 public:
  Ref<Animator> animator;
  bool isOpen = false;

  // What the back key does; the menu's own buttons use it too.
  void Toggle();

 protected:
  void Update() override;
};

}  // namespace qp
