#pragma once
// A label. Drawn with the game's font at `fontSize` canvas units, aligned inside its rectangle, wrapped
// onto several lines when `wrap` is set.

#include <string>

#include "engine/ui/Graphic.h"

namespace qp {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text() {
    color = Color::Hex(0x323232);
    raycastTarget = false;
  }
  std::string text;
  int fontSize = 40;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  // Shrink the font (down to half) until the text fits its rectangle.
  bool bestFit = false;
};

}  // namespace qp
