#pragma once
// A bar whose handle marks a position (0 to 1) within scrolled content; dragging the handle or pressing
// the track moves it.

#include "engine/Event.h"
#include "engine/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace qp {

class Scrollbar : public Selectable {
 public:
  enum class Direction { LeftToRight, BottomToTop, TopToBottom };

  Direction direction = Direction::BottomToTop;
  float size = 0.2f;           // the handle's share of the track
  int numberOfSteps = 0;       // 0: continuous
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void set_value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }

  bool WantsDrag() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  void SetFromPointer(Vector2 position);
  float value_ = 0;
};

}  // namespace qp
