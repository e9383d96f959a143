#pragma once
// Draws the world's shapes (MeshRenderer) and particle bursts through the main camera, back to front,
// into the camera's part of the canvas. The flat shapes (tiles and discs: the board) are drawn once into
// a cached layer, drawn again only when one of them or the camera moves; the standing shapes (tokens,
// boxes) and the particles are drawn over it every frame.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "render/CanvasTransform.h"
#include "render/RenderCaches.h"

namespace qp {
class Engine;
class Camera;
class MeshRenderer;
class ParticleSystem;
}  // namespace qp

namespace qp::render {

class WorldPainter {
 public:
  WorldPainter(SDL_Renderer* renderer, PictureCache& pictures, TextCache& texts)
      : renderer_(renderer), pictures_(pictures), texts_(texts) {}

  // False when there is no camera to look through (nothing drawn).
  bool Paint(Engine& engine, const CanvasTransform& transform);

 private:
  struct Projected {
    SDL_FPoint p;
    float depth;
  };
  Projected Project(const Camera& camera, Vector3 world) const;
  void DrawLayer(const Camera& camera, const std::vector<const MeshRenderer*>& meshes);
  void DrawMesh(const Camera& camera, const MeshRenderer& mesh);
  void DrawParticles(const Camera& camera, const ParticleSystem& particles);
  void Polygon(const std::vector<SDL_FPoint>& points, Color color, SDL_Texture* texture = nullptr,
               const std::vector<SDL_FPoint>* uv = nullptr);

  SDL_Renderer* renderer_;
  PictureCache& pictures_;
  TextCache& texts_;
  CanvasTransform t_;
  TexturePtr flatLayer_;
  int flatW_ = 0, flatH_ = 0;
  std::uint64_t flatSignature_ = 0;
};

}  // namespace qp::render
