#pragma once
// Pictures in memory: RGBA8 textures, decoded from PNG or JPEG and encoded to PNG, and sprites (a
// texture or part of one, as UI images show them).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace qp {

class Texture2D {
 public:
  Texture2D() = default;
  Texture2D(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows from the top, 4 bytes per pixel.
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  void Fill(Color c);

  // Replaces the texture with a decoded PNG or JPEG; false (texture unchanged) for anything else.
  bool LoadImage(std::span<const std::uint8_t> encoded);
  std::vector<std::uint8_t> EncodeToPNG() const;

  std::string name;
  // Bumped on every change so a renderer knows when to upload again.
  std::uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

struct Sprite {
  std::shared_ptr<Texture2D> texture;
  Rect rect;  // in texture pixels; empty: the whole texture
  std::string name;
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, std::string name = {});
};

}  // namespace qp
