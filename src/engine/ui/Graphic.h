#pragma once
// Something the canvas draws: a coloured rectangle of its RectTransform. Graphics with `raycastTarget`
// are what the pointer hits.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace qp {

class Graphic : public MonoBehaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
};

}  // namespace qp
