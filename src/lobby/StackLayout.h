#pragma once
// Lays out the active children of its object from the top down, `spacing` apart, each at its own
// height and at its own horizontal place, so rows that are hidden leave no gap (the settings' account
// buttons, which depend on the login type). With `fitted` set, that rectangle (a card whose contents
// hang from its top) takes the height `fittedBase` plus the height of the stack, so it shrinks with it.

#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"

namespace qp {

class StackLayout : public MonoBehaviour {
 public:
  float spacing = 24;
  Ref<RectTransform> fitted;
  float fittedBase = 0;

 protected:
  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }

 private:
  void Arrange();
};

}  // namespace qp
