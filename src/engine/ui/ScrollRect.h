#pragma once
// A scrolling view: dragging inside it (or the mouse wheel) moves `content` within `viewport`, never
// past its edges. `normalizedPosition` is 0 at the start (left, bottom) and 1 at the end; a vertical list
// starts at the top (vertical position 1).

#include "engine/Event.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Scrollbar.h"

namespace qp {

class ScrollRect : public MonoBehaviour, public PointerHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: the scroll rect itself
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 60;
  Ref<Scrollbar> verticalScrollbar;
  Event<Vector2> onValueChanged;

  Vector2 normalizedPosition() const;
  void set_normalizedPosition(Vector2 p);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void set_verticalNormalizedPosition(float v) { set_normalizedPosition({normalizedPosition().x, v}); }

  bool WantsDrag() const override { return isActiveAndEnabled(); }
  void OnDrag(const PointerEventData& e) override;
  void OnScroll(float delta) override;

 protected:
  void LateUpdate() override;

 private:
  Rect ViewRect() const;
  void Clamp();
};

// Clips the drawing and the pointer hits of its descendants to its own rectangle.
class RectMask : public MonoBehaviour {};

}  // namespace qp
