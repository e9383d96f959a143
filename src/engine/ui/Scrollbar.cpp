/*
 * Turns a value or a pointer position into a clamped, optionally stepped value and anchors the
 * handle to match. Presses, drags and both setters end in Set.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/GameObject.h"

namespace qp {

void Scrollbar::Set(float v, bool notify) {
  v = Clamp01(v);
  // With 5 steps, 0.3 becomes round(1.2) / 4 = 0.25.
  if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  if (RectTransform* handle = handleRect.get()) {
    float s = Clamp01(size);
    // At size 0.2 and value 0.5 the handle spans 0.4 to 0.6 of the track.
    float start = (1 - s) * v;
    if (direction == Direction::TopToBottom) start = (1 - s) * (1 - v);
    if (direction == Direction::LeftToRight) {
      handle->anchorMin = {start, 0};
      handle->anchorMax = {start + s, 1};
    } else {
      handle->anchorMin = {0, start};
      handle->anchorMax = {1, start + s};
    }
    handle->sizeDelta = {0, 0};
    handle->anchoredPosition = {0, 0};
  }
  // Tested only after the layout, since the size may have changed while the value did not.
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Scrollbar::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Scrollbar::SetFromPointer(Vector2 position) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  set_value(FractionAlong(*rt, position, direction == Direction::LeftToRight, direction == Direction::TopToBottom));
}

}  // namespace qp
