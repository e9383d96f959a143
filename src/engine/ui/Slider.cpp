/*
 * Keeps a value within its range and lays out the fill and handle from it. A pointer position
 * becomes a fraction, then a value, and passes through Set like every other change; Set redraws
 * before it tells the listeners.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/GameObject.h"

namespace qp {

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.0f : Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::set_normalizedValue(float t) { set_value(Lerp(minValue, maxValue, Clamp01(t))); }

void Slider::Set(float v, bool notify) {
  // The limits may be given in descending order, but std::clamp needs the lower one first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // An unchanged value is redrawn all the same, because the range or the rectangles may have
  // changed; listeners hear nothing.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vector2 position) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  set_normalizedValue(FractionAlong(*rt, position, horizontal, reversed));
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  if (RectTransform* fill = fillRect.get()) {
    // At t = 0.25 the fill covers 0 to 0.25 of the axis, or 0.75 to 1 when reversed.
    fill->anchorMin = reversed ? (horizontal ? Vector2{1 - t, 0} : Vector2{0, 1 - t}) : Vector2{0, 0};
    fill->anchorMax = reversed ? Vector2{1, 1} : (horizontal ? Vector2{t, 1} : Vector2{1, t});
    fill->sizeDelta = {0, 0};
    fill->anchoredPosition = {0, 0};
  }
  if (RectTransform* handle = handleRect.get()) {
    float p = reversed ? 1 - t : t;
    // Both anchors meet in one point, so the handle keeps its own size while it moves.
    handle->anchorMin = handle->anchorMax = horizontal ? Vector2{p, 0.5f} : Vector2{0.5f, p};
    handle->anchoredPosition = {0, 0};
  }
}

}  // namespace qp
