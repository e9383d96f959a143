#pragma once
// What a control implements to receive the pointer. The event system gives each press to the first
// handler found from the hit graphic up through its parents, and each drag to the first handler that
// wants drags.

#include "engine/Math.h"

namespace qp {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // canvas units
  Vector2 pressPosition;
  Vector2 delta;          // since the previous drag event
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // False while the control ignores the pointer (not interactable); the press then ends there, unused.
  virtual bool AcceptsPointer() const { return true; }
  virtual bool WantsDrag() const { return false; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual void OnScroll(float) {}
};

}  // namespace qp
