#pragma once
// Restricts touch input to one finger for the whole app once it is created (the input's multi-touch
// switch: only the first finger down is followed).

#include "engine/MonoBehaviour.h"

namespace qp {

class MultiTouch : public MonoBehaviour {
 protected:
  void Awake() override;
};

}  // namespace qp
