#include "match/MultiTouch.h"

#include <memory>

#include "engine/Engine.h"

namespace qp {

void MultiTouch::Awake() {
  Services& services = engine().services();
  if (!services.Get<TouchPolicy>()) services.Provide<TouchPolicy>(std::make_shared<TouchPolicy>());
  services.Get<TouchPolicy>()->multiTouchEnabled = false;
}

}  // namespace qp
