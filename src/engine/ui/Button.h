#pragma once
// A control that calls its listeners when clicked: pressed and released over it.

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace qp {

class Button : public Selectable {
 public:
  Event<> onClick;
  void OnPointerClick(const PointerEventData&) override {
    if (IsInteractable()) onClick.Invoke();
  }
};

}  // namespace qp
