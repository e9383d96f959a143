#pragma once
// Base of the interactive controls. A control takes the pointer only while it is interactable, enabled,
// active and not locked by a CanvasGroup. Its look follows its state (normal, pressed, disabled), which
// a renderer reads through `state()` and the colour block.

#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace qp {

class Selectable : public MonoBehaviour, public PointerHandler {
 public:
  enum class State { Normal, Pressed, Disabled };
  struct ColorBlock {
    Color normal = Color::white();
    Color pressed = Color::Hex(0xC8C8C8);
    Color disabled = Color{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable = true;
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  bool IsInteractable() const;
  State state() const;
  // The tint of the target graphic for the current state.
  Color tint() const;

  bool AcceptsPointer() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEventData&) override { pressed_ = true; }
  void OnPointerUp(const PointerEventData&) override { pressed_ = false; }

 protected:
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

// Where a pointer stands along a control, from 0 at its start to 1 at its end (not clamped): along the
// width or the height, from the left or bottom edge, or from the other one when `reversed`.
float FractionAlong(const RectTransform& rect, Vector2 point, bool horizontal, bool reversed);

}  // namespace qp
