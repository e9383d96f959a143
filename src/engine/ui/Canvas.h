#pragma once
// The root of a user interface: its objects are laid out in the 1080 x 1920 canvas and drawn (and hit)
// in order of `sortingOrder`, then in hierarchy order.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace qp {

class Canvas : public MonoBehaviour {
 public:
  static constexpr float kWidth = 1080;
  static constexpr float kHeight = 1920;
  static constexpr Rect Bounds() { return {0, 0, kWidth, kHeight}; }

  int sortingOrder = 0;
};

}  // namespace qp
