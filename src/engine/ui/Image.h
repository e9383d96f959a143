#pragma once
// A picture or a plain shape. Without a sprite it draws its rectangle in its colour (with rounded
// corners when `cornerRadius` is set), an ellipse, or a ring `outline` units thick. `Filled` images show only `fillAmount` of
// themselves: bars fill horizontally or vertically from `fillOrigin`, rings radially.

#include <memory>

#include "engine/Texture.h"
#include "engine/ui/Graphic.h"

namespace qp {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  enum class Shape { Rectangle, Ellipse, Ring };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  int fillOrigin = 0;         // bars: 0 left/bottom, 1 right/top; rings: 0 bottom, 1 right, 2 top, 3 left
  bool fillClockwise = true;
  bool preserveAspect = false;
  Shape shape = Shape::Rectangle;
  float cornerRadius = 0;     // canvas units
  float outline = 0;          // width of an outline drawn in `outlineColor` (rings: their thickness)
  Color outlineColor = Color::black();
};

}  // namespace qp
