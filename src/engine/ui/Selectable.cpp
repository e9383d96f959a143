/*
 * Derives a control's state and tint from its flags on each call, and measures pointer positions
 * for sliders and scrollbars.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace qp {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::InteractableFor(*gameObject());
}

Selectable::State Selectable::state() const {
  // Disabled wins over a press that is still held.
  if (!IsInteractable()) return State::Disabled;
  return pressed_ ? State::Pressed : State::Normal;
}

Color Selectable::tint() const {
  switch (state()) {
    case State::Pressed: return colors.pressed;
    case State::Disabled: return colors.disabled;
    case State::Normal: break;
  }
  return colors.normal;
}

float FractionAlong(const RectTransform& rect, Vector2 point, bool horizontal, bool reversed) {
  Rect r = rect.WorldRect();
  float length = horizontal ? r.width : r.height;
  // A control without length gives 0, even when reversed; otherwise 30 along 120 gives 0.25, or
  // 0.75 reversed.
  if (length <= 0) return 0;
  float t = horizontal ? (point.x - r.x) / length : (point.y - r.y) / length;
  return reversed ? 1 - t : t;
}

}  // namespace qp
