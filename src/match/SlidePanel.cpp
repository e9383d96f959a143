#include "match/SlidePanel.h"

namespace qp {

void SlidePanel::Apply() {
  if (!animator || !group) return;
  const bool shown = animator->currentState() == "Shown";
  group->interactable = shown && !passThrough;
  group->blocksRaycasts = shown && !passThrough;
  group->alpha = animator->slide();
}

}  // namespace qp
