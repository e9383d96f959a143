#pragma once
// Draws the user interface: every graphic of the event system's draw list, in order, as the engine's
// controls describe it. It reads the controls and changes nothing.

#include <SDL.h>

#include <unordered_map>

#include "render/CanvasTransform.h"
#include "render/RenderCaches.h"

namespace qp {
class Engine;
class Graphic;
class Image;
class Text;
class Selectable;
}  // namespace qp

namespace qp::render {

class CanvasPainter {
 public:
  CanvasPainter(SDL_Renderer* renderer, PictureCache& pictures, ShapeCache& shapes, TextCache& texts)
      : renderer_(renderer), pictures_(pictures), shapes_(shapes), texts_(texts) {}

  void Paint(Engine& engine, const CanvasTransform& transform);

 private:
  void DrawImage(const Image& image, Color tint, float alpha);
  void DrawText(const Text& text, float alpha, double time);
  void DrawShape(const SDL_FRect& dst, const ShapeSpec& spec, Color color, float angle, SDL_FPoint pivot);
  // An upright rounded rectangle (or its outline band) in nine pieces: four cached corners and plain
  // rectangles between them, which the software renderer fills far faster than it blends a texture.
  // False when the rectangle is too small for its corners.
  bool DrawNineSlice(const SDL_FRect& dst, float radius, float band, Color color);
  void FillRect(const SDL_FRect& r, Color color);
  void SetClip(bool clipped, const Rect& clip);

  SDL_Renderer* renderer_;
  PictureCache& pictures_;
  ShapeCache& shapes_;
  TextCache& texts_;
  CanvasTransform t_;
  std::unordered_map<const Graphic*, const Selectable*> tinted_;
};

}  // namespace qp::render
