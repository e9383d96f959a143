#pragma once
// An on/off switch; a click flips it and tells the listeners. Toggles of one group exclude each other.

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace qp {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  Ref<Graphic> graphic;  // shown while on
  Ref<ToggleGroup> group;

  bool isOn() const { return isOn_; }
  void set_isOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  void OnPointerClick(const PointerEventData&) override;

 private:
  void Apply(bool value, bool notify);
  bool isOn_ = false;
};

class ToggleGroup : public MonoBehaviour {
 public:
  bool allowSwitchOff = false;
};

}  // namespace qp
