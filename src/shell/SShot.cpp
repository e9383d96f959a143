/*
 * Polls the pointer each frame and saves a screenshot on the frame the press begins, not while it
 * is held.
 */
#include "shell/SShot.h"

#include "engine/Engine.h"

namespace qp {

void SShot::Update() {
  if (!engine().input().GetMouseButtonDown(0)) return;
  engine().console().Log("Screen shot!");
  Renderer* renderer = engine().renderer();
  if (!renderer || !renderer->Screenshot(engine().application().persistentDataPath / "Screenshot.png", 2)) {
    engine().console().LogError("SShot -> Update -> no window to take the screenshot from");
  }
}

}  // namespace qp
