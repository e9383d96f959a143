#include "render/ShapeRaster.h"

#include <algorithm>
#include <cmath>

namespace qp::render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Signed distance (pixels, negative inside) from a point to the shape's outer edge.
float OuterDistance(const ShapeSpec& s, float x, float y) {
  float hw = static_cast<float>(s.width) / 2, hh = static_cast<float>(s.height) / 2;
  float px = x - hw, py = y - hh;
  if (s.kind == ShapeSpec::Kind::RoundedRect) {
    float r = std::clamp(s.radius, 0.0f, std::min(hw, hh));
    float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
  }
  // Ellipse: scale to a circle of the smaller radius; exact for circles, close enough otherwise.
  float r = std::min(hw, hh);
  float nx = px / hw * r, ny = py / hh * r;
  return std::hypot(nx, ny) - r;
}

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Whether the pixel's direction from the centre lies inside the radial fill.
bool InsideRadialFill(const ShapeSpec& s, float x, float y) {
  if (s.fill >= 1) return true;
  if (s.fill <= 0) return false;
  float px = x - static_cast<float>(s.width) / 2, py = static_cast<float>(s.height) / 2 - y;  // y up
  // Angle measured from the origin direction, in the fill's turning sense.
  float start = s.fillOrigin == 0 ? -kPi / 2 : s.fillOrigin == 1 ? 0 : s.fillOrigin == 2 ? kPi / 2 : kPi;
  float a = std::atan2(py, px) - start;
  if (s.clockwise) a = -a;
  a = std::fmod(a, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  return a <= s.fill * 2 * kPi;
}

}  // namespace

std::vector<std::uint8_t> RasteriseShape(const ShapeSpec& s) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(s.width, 0)) * static_cast<std::size_t>(std::max(s.height, 0)) * 4, 255);
  float band = s.kind == ShapeSpec::Kind::Ring ? std::max(s.band, 1.0f) : s.band;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
      float d = OuterDistance(s, cx, cy);
      float coverage = Coverage(d);
      if (band > 0) coverage = std::min(coverage, Coverage(-(d + band)));  // inside the outer edge, outside the inner
      if (coverage > 0 && !InsideRadialFill(s, cx, cy)) coverage = 0;
      pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)) * 4 + 3] =
          static_cast<std::uint8_t>(coverage * 255.0f + 0.5f);
    }
  }
  return pixels;
}

}  // namespace qp::render
