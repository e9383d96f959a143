#include "shell/ShapePainter.h"

#include <algorithm>
#include <cmath>

namespace qp::paint {

float Circle(float px, float py, float cx, float cy, float radius) { return std::hypot(px - cx, py - cy) - radius; }

float RoundedBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(px - cx) - (hw - r);
  const float qy = std::fabs(py - cy) - (hh - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Segment(float px, float py, float ax, float ay, float bx, float by, float hw) {
  const float dx = bx - ax, dy = by - ay;
  const float length2 = dx * dx + dy * dy;
  const float h = length2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / length2) : 0.0f;
  return std::hypot(px - ax - dx * h, py - ay - dy * h) - hw;
}

float Arc(float px, float py, float cx, float cy, float radius, float fromDeg, float toDeg, float hw) {
  // Angles as seen on the picture: rows run downwards, so y is turned over.
  const float angle = std::atan2(cy - py, px - cx) * 180.0f / kPi;
  auto within = [&](float a) {
    const float span = std::fmod(toDeg - fromDeg + 720.0f, 360.0f);
    return std::fmod(a - fromDeg + 720.0f, 360.0f) <= span;
  };
  if (within(angle)) return std::fabs(std::hypot(px - cx, py - cy) - radius) - hw;
  auto end = [&](float deg) {
    const float a = deg * kPi / 180.0f;
    return std::hypot(px - (cx + radius * std::cos(a)), py - (cy - radius * std::sin(a)));
  };
  return std::min(end(fromDeg), end(toDeg)) - hw;
}

float Heart(float px, float py, float cx, float cy, float size) {
  // Two lobes and a square turned on its corner below them.
  const float r = size * 0.28f;
  const float lobes = std::min(Circle(px, py, cx - r * 0.95f, cy - r * 0.45f, r), Circle(px, py, cx + r * 0.95f, cy - r * 0.45f, r));
  const float u = (px - cx) * 0.7071f + (py - (cy + r * 0.35f)) * 0.7071f;
  const float v = -(px - cx) * 0.7071f + (py - (cy + r * 0.35f)) * 0.7071f;
  const float point = RoundedBox(u, v, 0, 0, r * 1.06f, r * 1.06f, r * 0.15f);
  return std::min(lobes, point);
}

float Polygon(float px, float py, const std::vector<Vector2>& corners) {
  // The distance to the nearest edge, negative inside (even-odd rule).
  if (corners.size() < 3) return 1e9f;
  float best = 1e9f;
  bool inside = false;
  Vector2 a = corners.back();
  for (const Vector2& b : corners) {
    best = std::min(best, Segment(px, py, a.x, a.y, b.x, b.y, 0));
    if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
    a = b;
  }
  return inside ? -best : best;
}

std::vector<Vector2> StarCorners(float cx, float cy, float outer, float inner, int points) {
  std::vector<Vector2> corners;
  const int n = 2 * std::max(points, 2);
  for (int i = 0; i < n; ++i) {
    const float a = kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(n / 2);
    const float r = i % 2 == 0 ? outer : inner;
    corners.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
  }
  return corners;
}

void Blend(Texture2D& t, int x, int y, Color color, float cover) {
  const Color under = t.GetPixel(x, y);
  const float a = color.a * cover;
  const float out = a + under.a * (1 - a);
  auto mix = [&](float c, float u) { return out > 0 ? (c * a + u * under.a * (1 - a)) / out : 0.0f; };
  t.SetPixel(x, y, {mix(color.r, under.r), mix(color.g, under.g), mix(color.b, under.b), out});
}

std::shared_ptr<Texture2D> Blank(int size) {
  auto t = std::make_shared<Texture2D>(size, size);
  t->Fill(Color::clear());
  return t;
}

std::shared_ptr<Sprite> Finish(std::shared_ptr<Texture2D> texture, const std::string& name) {
  texture->name = name;
  texture->MarkChanged();
  return Sprite::Create(std::move(texture), name);
}

}  // namespace qp::paint
