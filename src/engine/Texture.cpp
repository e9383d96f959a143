/*
 * Holds RGBA8 pixel buffers and converts between them, float colours and encoded pictures. Pixels
 * sit in one byte array, row after row, so both pixel accessors compute the same offset. SetPixel,
 * Fill and a successful LoadImage raise the version counter, while writes through pixels() need a
 * MarkChanged call. The stb libraries do the decoding and encoding.
 */
#include "engine/Texture.h"

#include <algorithm>
#include <climits>

// The decoders are compiled here once.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace qp {

namespace {
// Clamps to 0..1, then adds a half so that the cast rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128, and 1 gives 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Negative sizes become 0. The buffer size uses the clamped members, which relies on width_ and
// height_ being declared before pixels_.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Byte offset of the pixel: at x 3, y 2 in a texture 10 wide it is (2 * 10 + 3) * 4 = 92.
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
  ++version_;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture2D::Fill(Color c) {
  for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
  }
  ++version_;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> encoded) {
  // stb takes the length as an int, so a longer buffer is refused instead of being cut by the
  // cast.
  if (encoded.empty() || encoded.size() > static_cast<std::size_t>(INT_MAX)) return false;
  int w = 0, h = 0, channels = 0;
  // Refuse absurd sizes before decoding: a small file can claim a huge picture.
  if (!stbi_info_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels)) return false;
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
  // The final 4 makes stb expand the picture to RGBA whatever it reports in channels, so the copy
  // below can count 4 bytes per pixel.
  stbi_uc* data = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
  if (!data) return false;
  width_ = w;
  height_ = h;
  pixels_.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  ++version_;
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<std::uint8_t> out;
  if (width_ == 0 || height_ == 0) return out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* sink = static_cast<std::vector<std::uint8_t>*>(context);
        auto* bytes = static_cast<std::uint8_t*>(data);
        // stb may deliver the file in several pieces, so each one is appended.
        sink->insert(sink->end(), bytes, bytes + size);
      },
      &out, width_, height_, 4, pixels_.data(), width_ * 4);
  return out;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, std::string name) {
  auto sprite = std::make_shared<Sprite>();
  // The size must be read before the texture pointer is moved from below. A null texture leaves
  // the default rect.
  if (texture) sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->texture = std::move(texture);
  sprite->name = std::move(name);
  return sprite;
}

}  // namespace qp
