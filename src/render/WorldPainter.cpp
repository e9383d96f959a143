/*
 * Projects the world's meshes and particle bursts into pixels and draws them as SDL triangles.
 * There is no depth buffer, so what is drawn later covers what came before. Paint stores the
 * transform in t_, which the other methods read, and sorts the active objects into flat and
 * standing ones. DrawLayer keeps the flat ones in a texture that it reuses while a hash of their
 * inputs stays the same, and DrawMesh and DrawParticles then draw the rest over it.
 */
#include "render/WorldPainter.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"

namespace qp::render {

namespace {

constexpr int kCircleSegments = 40;

// Rounds to the nearest step after clamping: 0.5 becomes 128, and 1 or more becomes 255.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
// Alpha is left alone, so a shaded side is as opaque as the rest of its shape.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace

WorldPainter::Projected WorldPainter::Project(const Camera& camera, Vector3 world) const {
  Vector3 c = camera.WorldToCanvasPoint(world);
  return {t_.ToPixels(Vector2{c.x, c.y}), c.z};
}

// Draws a fan of triangles from the first point, so the points must go round a convex outline in
// order: a quad becomes 0,1,2 and 0,2,3. Fewer than three points draw nothing. A given uv needs an
// entry for each point, and the colour tints the texture.
void WorldPainter::Polygon(const std::vector<SDL_FPoint>& points, Color color, SDL_Texture* texture,
                           const std::vector<SDL_FPoint>* uv) {
  if (points.size() < 3) return;
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(points.size());
  SDL_Color c{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
  for (std::size_t i = 0; i < points.size(); ++i) {
    vertices.push_back({points[i], c, uv ? (*uv)[i] : SDL_FPoint{0, 0}});
  }
  // Opaque and untextured: no blending, which the software renderer does per pixel.
  SDL_SetRenderDrawBlendMode(renderer_, !texture && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  std::vector<int> indices;
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<int>(i));
    indices.push_back(static_cast<int>(i + 1));
  }
  SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

bool WorldPainter::Paint(Engine& engine, const CanvasTransform& transform) {
  t_ = transform;
  Camera* camera = Camera::main();
  if (!camera) return false;
  SDL_FRect area = t_.ToPixels(camera->pixelRect);
  SDL_Rect clip{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(std::ceil(area.w)), static_cast<int>(std::ceil(area.h))};
  // The clip keeps shapes that reach past the camera's area off the rest of the window.
  SDL_RenderSetClipRect(renderer_, &clip);

  // Either mesh or particles is set and the other is null; the drawing loop chooses by mesh.
  struct Item {
    int order;
    float depth;
    const MeshRenderer* mesh;
    const ParticleSystem* particles;
  };
  std::vector<Item> flat, standing;
  for (GameObject* root : engine.RootObjects()) {
    for (MeshRenderer* m : root->GetComponentsInChildren<MeshRenderer>()) {
      if (!m->isActiveAndEnabled()) continue;
      bool isFlat = m->shape == MeshRenderer::Shape::Tile || m->shape == MeshRenderer::Shape::Disc;
      (isFlat ? flat : standing).push_back({m->sortingOrder, camera->WorldToCanvasPoint(m->transform()->position()).z, m, nullptr});
    }
    for (ParticleSystem* p : root->GetComponentsInChildren<ParticleSystem>()) {
      if (!p->isActiveAndEnabled() || !p->isPlaying()) continue;
      // Order 1000 puts bursts after standing meshes with a lower sortingOrder, however near those
      // are.
      standing.push_back({1000, camera->WorldToCanvasPoint(p->transform()->position()).z, nullptr, p});
    }
  }
  // Order wins over depth: order 0 at depth 5 is drawn first, then order 0 at depth 3, then order
  // 1 at depth 9. The sorts are stable, so ties keep the order in which they were gathered and do
  // not swap from frame to frame.
  auto backToFront = [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;  // far first
  };
  std::stable_sort(flat.begin(), flat.end(), backToFront);
  std::stable_sort(standing.begin(), standing.end(), backToFront);
  std::vector<const MeshRenderer*> layer;
  for (const Item& item : flat) {
    // In perspective, a shape whose position is not beyond the near plane is dropped; an
    // orthographic camera keeps it.
    if (item.depth > camera->nearClipPlane || camera->orthographic) layer.push_back(item.mesh);
  }
  DrawLayer(*camera, layer);
  // DrawLayer may have switched targets and cleared the clip, and Polygon may have turned blending
  // off, so both are set again for the standing shapes.
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const Item& item : standing) {
    if (item.depth <= camera->nearClipPlane && !camera->orthographic) continue;
    if (item.mesh) DrawMesh(*camera, *item.mesh);
    else DrawParticles(*camera, *item.particles);
  }
  // Left in place, the clip would also cut whatever is drawn next with this renderer.
  SDL_RenderSetClipRect(renderer_, nullptr);
  return true;
}

// Redraws the cached layer only if its hash or size changed, then copies it to the current target.
// A property that is not mixed in does not cause a redraw by itself, so anything new that DrawMesh
// uses for tiles or discs has to be added to the hash.
void WorldPainter::DrawLayer(const Camera& camera, const std::vector<const MeshRenderer*>& meshes) {
  // What the layer shows: the camera, the output and every flat shape's place and look.
  std::uint64_t h = 1469598103934665603ull;
  // Each step depends on the result so far, so the same bytes in another order give another hash.
  auto mix = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  auto mixVector = [&](Vector3 v) { mix(&v, sizeof v); };
  mixVector(camera.transform()->position());
  mixVector(camera.transform()->eulerAngles());
  mix(&camera.fieldOfView, sizeof camera.fieldOfView);
  mix(&camera.pixelRect, sizeof camera.pixelRect);
  mix(&camera.backgroundColor, sizeof camera.backgroundColor);
  mix(&t_.outputWidth, sizeof t_.outputWidth);
  mix(&t_.outputHeight, sizeof t_.outputHeight);
  for (const MeshRenderer* m : meshes) {
    // Mixing in the address makes adding, removing or reordering shapes change the hash. The
    // sprite below is likewise identified by address, not by its pixels.
    mix(&m, sizeof m);
    mixVector(m->transform()->position());
    mixVector(m->transform()->eulerAngles());
    mixVector(m->size);
    mix(&m->color, sizeof m->color);
    mix(&m->outlineColor, sizeof m->outlineColor);
    const Sprite* sprite = m->sprite.get();
    mix(&sprite, sizeof sprite);
    mix(m->label.data(), m->label.size());
  }
  // Also true when the last attempt to create the texture failed, so creation is tried again on
  // the next call. A new texture has no defined content, which is why a size change forces a
  // redraw even with an equal hash.
  bool sizeChanged = !flatLayer_ || flatW_ != t_.outputWidth || flatH_ != t_.outputHeight;
  if (sizeChanged) {
    flatLayer_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, t_.outputWidth, t_.outputHeight));
    flatW_ = t_.outputWidth;
    flatH_ = t_.outputHeight;
  }
  if (!flatLayer_) {
    // No render targets here: draw the shapes straight away.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const MeshRenderer* m : meshes) DrawMesh(camera, *m);
    return;
  }
  if (sizeChanged || h != flatSignature_) {
    // The target is not always the window: during Window::Screenshot it is the screenshot's
    // texture, and drawing has to return there.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, flatLayer_.get());
    SDL_RenderSetClipRect(renderer_, nullptr);
    Color bg = camera.backgroundColor;
    // Full alpha makes the layer opaque, so it can be copied below without blending.
    SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const MeshRenderer* m : meshes) DrawMesh(camera, *m);
    SDL_SetRenderTarget(renderer_, previous);
    flatSignature_ = h;
  }
  SDL_FRect area = t_.ToPixels(camera.pixelRect);
  // The layer is as large as the output, so source and destination are the same rectangle and
  // nothing is scaled.
  SDL_Rect src{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.w), static_cast<int>(area.h)};
  SDL_Rect dst = src;
  SDL_SetTextureBlendMode(flatLayer_.get(), SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, flatLayer_.get(), &src, &dst);
}

// Shapes are built in the mesh's local space, then moved by its transform and projected point by
// point. Tiles, discs and boxes use half extents around the origin, while a cylinder stands on it.
void WorldPainter::DrawMesh(const Camera& camera, const MeshRenderer& mesh) {
  const Transform& t = *mesh.transform();
  Vector3 half = mesh.size / 2;
  auto at = [&](float x, float y, float z) { return Project(camera, t.TransformPoint({x, y, z})).p; };
  switch (mesh.shape) {
    case MeshRenderer::Shape::Tile: {
      std::vector<SDL_FPoint> quad{at(-half.x, half.y, -half.z), at(half.x, half.y, -half.z), at(half.x, half.y, half.z),
                                   at(-half.x, half.y, half.z)};
      SDL_Texture* texture = mesh.sprite ? pictures_.Get(mesh.sprite->texture) : nullptr;
      // The texture's first row (v = 0) lies along the +z edge and its last row along the -z edge,
      // matching the order of the quad's corners.
      std::vector<SDL_FPoint> uv{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      Polygon(quad, mesh.color, texture, texture ? &uv : nullptr);
      if (mesh.outlineColor.a > 0) {
        SDL_SetRenderDrawColor(renderer_, Byte(mesh.outlineColor.r), Byte(mesh.outlineColor.g), Byte(mesh.outlineColor.b),
                               Byte(mesh.outlineColor.a));
        SDL_FPoint loop[5] = {quad[0], quad[1], quad[2], quad[3], quad[0]};
        SDL_RenderDrawLinesF(renderer_, loop, 5);
      }
      return;
    }
    case MeshRenderer::Shape::Disc:
    case MeshRenderer::Shape::Cylinder: {
      // The radius comes from size.x alone. With size.y = 0.4, a disc lies at height 0.2 and a
      // cylinder reaches from 0 to 0.4.
      float r = half.x;
      float top = mesh.shape == MeshRenderer::Shape::Disc ? half.y : mesh.size.y;
      float bottom = mesh.shape == MeshRenderer::Shape::Disc ? half.y : 0;
      std::vector<SDL_FPoint> upper, lower;
      for (int i = 0; i < kCircleSegments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / kCircleSegments;
        upper.push_back(at(r * std::cos(a), top, r * std::sin(a)));
        lower.push_back(at(r * std::cos(a), bottom, r * std::sin(a)));
      }
      if (mesh.shape == MeshRenderer::Shape::Cylinder) {
        // The side: one quad per segment, darker, drawn before the top.
        Color side = Shade(mesh.color, 0.62f);
        for (int i = 0; i < kCircleSegments; ++i) {
          // The remainder joins the last segment, 39, back to point 0.
          int j = (i + 1) % kCircleSegments;
          Polygon({lower[i], lower[j], upper[j], upper[i]}, side);
        }
      }
      if (mesh.outlineColor.a > 0) {
        // A slightly larger disc behind the top makes the outline.
        std::vector<SDL_FPoint> ring;
        for (int i = 0; i < kCircleSegments; ++i) {
          float a = 2 * kPi * static_cast<float>(i) / kCircleSegments;
          ring.push_back(at(r * 1.12f * std::cos(a), top, r * 1.12f * std::sin(a)));
        }
        // Drawn before the top, which covers all but the outer 12 percent of the radius.
        Polygon(ring, mesh.outlineColor);
      }
      Polygon(upper, mesh.color);
      if (!mesh.label.empty()) {
        Projected centre = Project(camera, t.TransformPoint({0, top, 0}));
        Projected edge = Project(camera, t.TransformPoint({r, top, 0}));
        // The radius on screen, measured along the local x axis, makes the label shrink with
        // distance: 50 pixels ask for a text size of 55, and a very small disc still gets 6.
        float radius = std::hypot(edge.p.x - centre.p.x, edge.p.y - centre.p.y);
        int w = 0, h = 0;
        int px = std::max(6, static_cast<int>(radius * 1.1f));
        if (SDL_Texture* label = texts_.Get(mesh.label, px, true, 0, &w, &h)) {
          // The texture comes from a cache, so its tint is set at each draw and does not depend on
          // an earlier use.
          SDL_SetTextureColorMod(label, Byte(mesh.labelColor.r), Byte(mesh.labelColor.g), Byte(mesh.labelColor.b));
          SDL_SetTextureAlphaMod(label, Byte(mesh.labelColor.a));
          SDL_FRect dst{centre.p.x - static_cast<float>(w) / 2, centre.p.y - static_cast<float>(h) / 2, static_cast<float>(w),
                        static_cast<float>(h)};
          SDL_RenderCopyF(renderer_, label, nullptr, &dst);
        }
      }
      return;
    }
    case MeshRenderer::Shape::Box: {
      // The three faces that can face the camera, each shaded by how directly it faces up or sideways.
      Vector3 eye = camera.transform()->position();
      struct Face {
        Vector3 normal;
        float light;
      };
      // The light belongs to the box's own side, before rotation, so a turned box takes its
      // shading with it.
      const Face faces[6] = {{{0, 1, 0}, 1.0f}, {{0, -1, 0}, 0.5f}, {{1, 0, 0}, 0.8f},
                             {{-1, 0, 0}, 0.7f}, {{0, 0, 1}, 0.75f}, {{0, 0, -1}, 0.85f}};
      for (const Face& f : faces) {
        Vector3 worldNormal = t.rotation() * f.normal;
        Vector3 centre = t.TransformPoint({f.normal.x * half.x, f.normal.y * half.y, f.normal.z * half.z});
        // A face is skipped when the eye is on or behind its plane. The faces left on a convex box
        // do not cover each other, so they need no sorting.
        if (Vector3::Dot(worldNormal, eye - centre) <= 0) continue;
        // Two axes across the face, scaled to the box.
        Vector3 a = std::fabs(f.normal.x) > 0 ? Vector3{0, half.y, 0} : Vector3{half.x, 0, 0};
        Vector3 b = std::fabs(f.normal.z) > 0 ? Vector3{0, half.y, 0} : Vector3{0, 0, half.z};
        // c is the face's centre, and its corners are c ± a ± b. For a box of size 2, 4, 6, the +x
        // face has c = (1, 0, 0), a = (0, 2, 0) and b = (0, 0, 3), so corner(-1, -1) is (1, -2,
        // -3).
        Vector3 c{f.normal.x * half.x, f.normal.y * half.y, f.normal.z * half.z};
        auto corner = [&](float sa, float sb) {
          Vector3 p = c + a * sa + b * sb;
          return at(p.x, p.y, p.z);
        };
        std::vector<SDL_FPoint> quad{corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        Polygon(quad, Shade(mesh.color, f.light));
      }
      return;
    }
  }
}

// No particle is stored between frames. The generator restarts from the same seed on each call, so
// particle i draws the same numbers again and its place depends only on the elapsed time. The
// number and order of the draws per particle must therefore not vary during a burst.
void WorldPainter::DrawParticles(const Camera& camera, const ParticleSystem& particles) {
  // Each particle flies out from the centre, slows down, falls a little and fades.
  std::mt19937 rng(particles.seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  float t = particles.elapsed();
  // A duration of 0 or less counts as 1, which keeps the divisions by life valid.
  float life = particles.duration > 0 ? particles.duration : 1;
  float fade = 1.0f - std::clamp(t / life, 0.0f, 1.0f);
  Vector3 origin = particles.transform()->position();
  for (int i = 0; i < particles.count; ++i) {
    float angle = unit(rng) * 2 * kPi;
    float speed = particles.startSpeed * (0.5f + unit(rng));
    float rise = 0.6f + unit(rng);
    // With speed 2 and life 1, the distance is 0.825 at t = 0.5 and 1.3 at t = 1; by then the
    // outward speed has dropped to 0.3 of its start.
    float travel = speed * (t - 0.35f * t * t / life);
    // A rise of 1 peaks at t = 0.25 and is back at the origin's height at t = 0.5.
    Vector3 p = origin + Vector3{std::cos(angle) * travel, rise * t - 2.0f * t * t, std::sin(angle) * travel};
    Projected centre = Project(camera, p);
    Projected edge = Project(camera, p + Vector3{particles.startSize, 0, 0});
    // At least 1.5 pixels, so distant particles do not vanish.
    float r = std::max(1.5f, std::hypot(edge.p.x - centre.p.x, edge.p.y - centre.p.y));
    Color c = particles.startColor;
    c.a *= fade;
    // The dot is built in pixels, not in the world, so it looks round from any camera angle.
    std::vector<SDL_FPoint> dot;
    for (int k = 0; k < 10; ++k) {
      float a = 2 * kPi * static_cast<float>(k) / 10;
      dot.push_back({centre.p.x + r * std::cos(a), centre.p.y + r * std::sin(a)});
    }
    Polygon(dot, c);
  }
}

}  // namespace qp::render
