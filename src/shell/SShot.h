#pragma once
// Development tool: wherever it is placed, a press of the primary pointer saves "Screenshot.png" (in the
// data folder) at twice the window's resolution.

#include "engine/MonoBehaviour.h"

namespace qp {

class SShot : public MonoBehaviour {
 protected:
  void Update() override;
};

}  // namespace qp
