/*
 * Switches a toggle on or off and, when it goes on, switches off the others of its group found
 * below the group's object.
 */
#include "engine/ui/Toggle.h"

#include "engine/GameObject.h"

namespace qp {

void Toggle::set_isOn(bool value) { Apply(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Apply(value, false); }

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  // A click cannot empty the group, though set_isOn(false) still can.
  if (isOn_ && group && !group->allowSwitchOff) return;
  set_isOn(!isOn_);
}

void Toggle::Apply(bool value, bool notify) {
  if (value == isOn_) return;
  isOn_ = value;
  if (value && group) {
    // Switch off the other toggles of the group.
    Transform* scope = group->transform();
    for (Toggle* other : scope->gameObject()->GetComponentsInChildren<Toggle>(true)) {
      // The others' listeners run before this toggle's own.
      if (other != this && other->group == group.get() && other->isOn_) other->Apply(false, notify);
    }
  }
  if (graphic) graphic->set_enabled(isOn_);
  if (notify) onValueChanged.Invoke(isOn_);
}

}  // namespace qp
