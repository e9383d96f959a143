/*
 * Switches off the engine input's multi-touch when the component awakes.
 */
#include "match/MultiTouch.h"

#include "engine/Engine.h"

namespace qp {

void MultiTouch::Awake() { engine().input().multiTouchEnabled = false; }

}  // namespace qp
