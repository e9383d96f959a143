/*
 * Computes UI rectangles on demand from anchors, pivot and size, with no cached result, so field
 * changes show in the next query. rect() gives the unscaled local rectangle; WorldFrame() recurses
 * up to the root and carries position and scale down. WorldRect() and WorldScale() each pick one
 * half of that result.
 */
#include "engine/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace qp {

Rect RectTransform::rect() const {
  // Own size: the anchored span of the parent plus sizeDelta.
  Vector2 parentSize{Canvas::kWidth, Canvas::kHeight};
  // A parent that is not a RectTransform, or no parent, leaves the canvas size in place.
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) {
    Rect pr = p->rect();
    parentSize = {pr.width, pr.height};
  }
  if (!parent() && gameObject()->GetComponent<Canvas>()) {
    return {-pivot.x * Canvas::kWidth, -pivot.y * Canvas::kHeight, Canvas::kWidth, Canvas::kHeight};
  }
  float w = (anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y;
  // The pivot is the local origin: a width of 200 with pivot 0.5 starts at x = -100.
  return {-pivot.x * w, -pivot.y * h, w, h};
}

RectTransform::Frame RectTransform::WorldFrame() const {
  auto* p = dynamic_cast<const RectTransform*>(parent());
  if (!p) {
    // A root (a canvas) covers the whole canvas; any other root is laid out inside it too.
    if (gameObject()->GetComponent<Canvas>()) return {Canvas::Bounds(), {1, 1}};
  }
  Frame parentFrame = p ? p->WorldFrame() : Frame{Canvas::Bounds(), {1, 1}};
  Rect pr = parentFrame.rect;
  Vector2 ps = parentFrame.scale;
  Rect local = rect();
  Vector2 scale{ps.x * localScale.x, ps.y * localScale.y};
  // The anchor point inside the parent's rectangle, in canvas units.
  Vector2 anchorLo{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
  Vector2 anchorHi{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
  // With both anchors at one point this is that point; with anchors apart, the pivot picks the
  // place between them.
  Vector2 reference{Lerp(anchorLo.x, anchorHi.x, pivot.x), Lerp(anchorLo.y, anchorHi.y, pivot.y)};
  // The offset uses the parent's scale and not this object's own, so scaling an object leaves its
  // pivot where it is.
  Vector2 pivotWorld{reference.x + anchoredPosition.x * ps.x, reference.y + anchoredPosition.y * ps.y};
  Rect world{pivotWorld.x + local.x * scale.x, pivotWorld.y + local.y * scale.y, local.width * scale.x, local.height * scale.y};
  return {world, scale};
}

Rect RectTransform::WorldRect() const { return WorldFrame().rect; }

Vector2 RectTransform::WorldScale() const { return WorldFrame().scale; }

float RectTransform::WorldRotationZ() const {
  float z = 0;
  for (const Transform* t = this; t; t = t->parent()) {
    float e = t->localRotation.eulerAngles().z;
    // Turns angles above 180 into negative ones before adding: 350 and 20 sum to 10, not 370.
    z += e > 180 ? e - 360 : e;
  }
  return z;
}

RectTransform& RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // Insets of 10 left and 30 right in a parent 1080 wide give a width of 1040 and an offset of
  // -10, so the edges lie at 10 and 1050.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
  return *this;
}

RectTransform& RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint) {
  // Equal anchors span nothing, so sizeDelta is the full size.
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  pivot = pivotPoint;
  return *this;
}

}  // namespace qp
