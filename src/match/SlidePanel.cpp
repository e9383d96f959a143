/*
 * Copies the animator's state and slide into the group at start and every late update.
 */
#include "match/SlidePanel.h"

namespace qp {

void SlidePanel::Apply() {
  if (!animator || !group) return;
  const bool shown = animator->currentState() == "Shown";
  group->interactable = shown;
  group->blocksRaycasts = shown;
  group->alpha = animator->slide();
}

}  // namespace qp
