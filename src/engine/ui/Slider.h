#pragma once
// A value between `minValue` and `maxValue`, set by pressing or dragging along the control. `fillRect`
// and `handleRect`, when given, are laid out by the slider to show the value.

#include "engine/Event.h"
#include "engine/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace qp {

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void set_value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void set_normalizedValue(float t);

  bool WantsDrag() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 protected:
  void Awake() override { UpdateVisuals(); }

 private:
  void Set(float v, bool notify);
  void SetFromPointer(Vector2 position);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace qp
