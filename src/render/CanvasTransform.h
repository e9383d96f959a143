#pragma once
// From the 1080 x 1920 canvas (y up) to the window's pixels (y down): scaled to fit, centred, with
// bars on the sides that do not fit (letterboxing).

#include <SDL.h>

#include "engine/Math.h"
#include "engine/ui/Canvas.h"

namespace qp::render {

struct CanvasTransform {
  float scale = 1;
  float offsetX = 0, offsetY = 0;
  int outputWidth = 0, outputHeight = 0;

  static CanvasTransform Fit(int outputWidth, int outputHeight) {
    CanvasTransform t;
    t.outputWidth = outputWidth;
    t.outputHeight = outputHeight;
    t.scale = std::min(static_cast<float>(outputWidth) / Canvas::kWidth, static_cast<float>(outputHeight) / Canvas::kHeight);
    t.offsetX = (static_cast<float>(outputWidth) - Canvas::kWidth * t.scale) / 2;
    t.offsetY = (static_cast<float>(outputHeight) - Canvas::kHeight * t.scale) / 2;
    return t;
  }
  SDL_FRect ToPixels(const Rect& r) const {
    return {offsetX + r.x * scale, offsetY + (Canvas::kHeight - r.yMax()) * scale, r.width * scale, r.height * scale};
  }
  SDL_FPoint ToPixels(Vector2 p) const { return {offsetX + p.x * scale, offsetY + (Canvas::kHeight - p.y) * scale}; }
  Vector2 ToCanvas(float px, float py) const {
    return {(px - offsetX) / scale, Canvas::kHeight - (py - offsetY) / scale};
  }
  SDL_Rect CanvasArea() const {
    return {static_cast<int>(offsetX), static_cast<int>(offsetY), static_cast<int>(Canvas::kWidth * scale + 0.5f),
            static_cast<int>(Canvas::kHeight * scale + 0.5f)};
  }
};

}  // namespace qp::render
