#pragma once
// Restricts touch input to one finger for the whole app once it is created. The window honours the
// switch when it feeds touches to the engine: with multi-touch off only the first finger is passed on.

#include "engine/MonoBehaviour.h"

namespace qp {

// The app's touch switch, a service of the engine.
struct TouchPolicy {
  bool multiTouchEnabled = true;
};

class MultiTouch : public MonoBehaviour {
 protected:
  void Awake() override;
};

}  // namespace qp
