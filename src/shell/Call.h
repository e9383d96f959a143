#pragma once
// Binds a control's event to an operation of the component behind the screen, as the scenes wire
// their buttons: `button->onClick.AddListener(widgets::Call(self, &PvMMenuController::StartGame))`. The
// call holds a `Ref`, so a press after the component is gone does nothing.

#include <functional>

#include "engine/Object.h"

namespace qp::widgets {

template <class T>
std::function<void()> Call(Ref<T> target, void (T::*operation)()) {
  return [target, operation] {
    if (target) (target.get()->*operation)();
  };
}

template <class T>
std::function<void()> Call(Ref<T> target, void (T::*operation)(int), int argument) {
  return [target, operation, argument] {
    if (target) (target.get()->*operation)(argument);
  };
}

}  // namespace qp::widgets
