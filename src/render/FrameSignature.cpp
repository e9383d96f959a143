/*
 * Folds the values that decide how a frame looks into one 64-bit number, so two frames can be
 * compared without drawing either. A small byte hasher is fed the output size, then the event
 * system's draw list in order, then the focused input field, then the camera with the meshes and
 * playing particle systems under the root objects. Each step mixes into the same running value, so
 * order counts as well as content. A visual property that is not fed in here cannot change the
 * result.
 */
#include "render/FrameSignature.h"

#include <cmath>
#include <cstring>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace qp::render {

namespace {

struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  void F(float v) { Bytes(&v, sizeof v); }
  void I(std::int64_t v) { Bytes(&v, sizeof v); }
  // Hashes the address alone, so a change inside the object pointed to has to be fed in
  // separately.
  void P(const void* p) { Bytes(&p, sizeof p); }
  void S(const std::string& s) {
    // The length goes first so that neighbouring strings cannot run together: "ab" then "c"
    // differs from "a" then "bc".
    I(static_cast<std::int64_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  void C(const Color& c) {
    F(c.r);
    F(c.g);
    F(c.b);
    F(c.a);
  }
  void R(const Rect& r) {
    F(r.x);
    F(r.y);
    F(r.width);
    F(r.height);
  }
  void V(const Vector3& v) {
    F(v.x);
    F(v.y);
    F(v.z);
  }
};

}  // namespace

std::uint64_t FrameSignature(Engine& engine, const CanvasTransform& t) {
  Hasher h;
  h.I(t.outputWidth);
  h.I(t.outputHeight);
  for (const auto& item : engine.eventSystem().DrawList()) {
    const Graphic* g = item.graphic;
    h.P(g);
    h.I(item.clipped);
    if (item.clipped) h.R(item.clip);
    if (const RectTransform* rt = g->rectTransform()) {
      h.R(rt->WorldRect());
      h.F(rt->WorldRotationZ());
    }
    h.C(g->color);
    h.F(CanvasGroup::AlphaFor(*g->gameObject()));
    for (const auto& c : g->gameObject()->components()) {
      if (auto* s = dynamic_cast<const Selectable*>(c.get())) h.I(static_cast<int>(s->state()));
    }
    if (auto* image = dynamic_cast<const Image*>(g)) {
      h.P(image->sprite.get());
      // The sprite's address stays the same when its texture is repainted in place; the version
      // tells the two apart.
      if (image->sprite && image->sprite->texture) h.I(static_cast<std::int64_t>(image->sprite->texture->version()));
      h.F(image->fillAmount);
      h.I(static_cast<int>(image->type));
      h.I(static_cast<int>(image->shape));
      h.C(image->outlineColor);
    } else if (auto* text = dynamic_cast<const Text*>(g)) {
      h.S(text->text);
      h.I(text->fontSize);
    }
  }
  if (InputField* field = engine.eventSystem().focused()) {
    h.I(field->caretPosition());
    // Gives 1 for the first 0.6 of each second and 0 for the rest (12.3 gives 1, 12.7 gives 0), so
    // a focused field changes the signature only when the caret flips, not on each frame.
    h.I(std::fmod(engine.time().unscaledTime, 1.0) < 0.6);  // the caret blinks
  }
  // Without a main camera the world adds nothing to the signature.
  if (Camera* camera = Camera::main()) {
    h.V(camera->transform()->position());
    h.V(camera->transform()->eulerAngles());
    h.F(camera->fieldOfView);
    for (GameObject* root : engine.RootObjects()) {
      for (MeshRenderer* m : root->GetComponentsInChildren<MeshRenderer>()) {
        h.P(m);
        h.V(m->transform()->position());
        h.V(m->transform()->eulerAngles());
        h.C(m->color);
        h.S(m->label);
      }
      for (ParticleSystem* p : root->GetComponentsInChildren<ParticleSystem>()) {
        // Elapsed time moves the signature on while a system plays; a stopped one adds nothing and
        // lets the frame settle.
        if (p->isPlaying()) h.F(p->elapsed());
      }
    }
  }
  return h.h;
}

}  // namespace qp::render
