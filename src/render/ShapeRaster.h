#pragma once
// Anti-aliased coverage masks of the interface's plain shapes, rasterised on the CPU from their
// distance functions: rounded rectangles, ellipses and rings, optionally cut to a radial fill. The mask
// is white with the coverage in alpha, so one mask serves every colour.

#include <cstdint>
#include <vector>

namespace qp::render {

struct ShapeSpec {
  enum class Kind { RoundedRect, Ellipse, Ring } kind = Kind::RoundedRect;
  int width = 0, height = 0;  // pixels
  float radius = 0;           // corner radius (rounded rectangles), pixels
  float band = 0;             // > 0: only a band this wide along the edge (outlines, rings), pixels
  float fill = 1;             // radial fill, 0..1, clockwise
  int fillOrigin = 0;         // 0 bottom, 1 right, 2 top, 3 left
  bool clockwise = true;
  bool operator==(const ShapeSpec&) const = default;
};

// RGBA8, rows from the top.
std::vector<std::uint8_t> RasteriseShape(const ShapeSpec& spec);

}  // namespace qp::render
