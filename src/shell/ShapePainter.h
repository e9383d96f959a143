#pragma once
// Pictures drawn by our own code (the game's pieces, emojis and icons): each shape is a signed
// distance in texture pixels (negative inside, rows counted from the top) painted in one colour with a
// one-pixel soft edge over what is already there. A shape's box limits the pixels it visits.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace qp::paint {

float Circle(float px, float py, float cx, float cy, float radius);
// A box of half-sizes `hw`, `hh` with corners rounded by `r`, centred on (cx, cy).
float RoundedBox(float px, float py, float cx, float cy, float hw, float hh, float r);
// A stroke of half-width `hw` from a to b with round ends.
float Segment(float px, float py, float ax, float ay, float bx, float by, float hw);
// A stroke of half-width `hw` along the circle of `radius` round (cx, cy), from `fromDeg` to `toDeg`
// (degrees counter-clockwise from the right, as seen on the picture), with round ends.
float Arc(float px, float py, float cx, float cy, float radius, float fromDeg, float toDeg, float hw);
// A heart `size` wide whose centre is (cx, cy).
float Heart(float px, float py, float cx, float cy, float size);
// A polygon of the corners given in order (either way round).
float Polygon(float px, float py, const std::vector<Vector2>& corners);
// The corners of a star of `points` points between the radii `outer` and `inner`, a point upwards.
std::vector<Vector2> StarCorners(float cx, float cy, float outer, float inner, int points);

// Paints `color` where `distance(x, y)` is below zero, inside `box` (the whole texture when empty).
template <class Distance>
void Fill(Texture2D& t, Color color, Distance&& distance, Rect box = {});

std::shared_ptr<Texture2D> Blank(int size);
// The finished picture as a sprite of the whole texture, named.
std::shared_ptr<Sprite> Finish(std::shared_ptr<Texture2D> texture, const std::string& name);

// ---- implementation ----

void Blend(Texture2D& t, int x, int y, Color color, float cover);

template <class Distance>
void Fill(Texture2D& t, Color color, Distance&& distance, Rect box) {
  if (box.width <= 0 || box.height <= 0) box = {0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())};
  const int x0 = std::max(0, static_cast<int>(box.x) - 1), y0 = std::max(0, static_cast<int>(box.y) - 1);
  const int x1 = std::min(t.width(), static_cast<int>(box.xMax()) + 2);
  const int y1 = std::min(t.height(), static_cast<int>(box.yMax()) + 2);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float cover = Clamp01(0.5f - distance(x + 0.5f, y + 0.5f));
      if (cover > 0) Blend(t, x, y, color, cover);
    }
  }
}

}  // namespace qp::paint
