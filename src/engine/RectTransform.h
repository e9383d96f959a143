#pragma once
// Layout of a UI object inside its parent's rectangle, as anchors, pivot, position and size, in canvas
// units (the canvas is 1080 x 1920, origin at the bottom-left, y up).
//
// The anchors are fractions of the parent rectangle. With both anchors at one point the object has the
// size `sizeDelta`; with anchors apart the object stretches with the parent and `sizeDelta` is added to
// the anchored span. The pivot (fractions of the object's own rectangle) sits at the anchor point
// (interpolated by the pivot between the anchors) plus `anchoredPosition`. Scale applies about the pivot.

#include "engine/Transform.h"

namespace qp {

class RectTransform : public Transform {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // The rectangle relative to the pivot, in this object's own units.
  Rect rect() const;
  // The rectangle in canvas units, through every parent's layout and scale (rotation is ignored).
  Rect WorldRect() const;
  // Accumulated scale from canvas units to this object's units.
  Vector2 WorldScale() const;
  // Rotation about the axis facing the viewer, summed over the parents, in degrees.
  float WorldRotationZ() const;

  // Layout shortcuts used by the scene builders.
  RectTransform& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  RectTransform& Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint = {0.5f, 0.5f});

 private:
  struct Frame {
    Rect rect;      // canvas rectangle
    Vector2 scale;  // canvas units per local unit
  };
  Frame WorldFrame() const;
};

}  // namespace qp
