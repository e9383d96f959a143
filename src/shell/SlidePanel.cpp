#include "shell/SlidePanel.h"

#include "shell/Widgets.h"

namespace qp {

void SlidePanel::Apply() {
  if (!animator || !group) return;
  const bool shown = animator->currentState() == "Shown";
  group->interactable = shown && !passThrough;
  group->blocksRaycasts = shown && !passThrough;
  group->alpha = animator->slide();
}

namespace widgets {

Animator* SlidingPanel(GameObject* root, bool passThrough) {
  auto* animator = root->AddComponent<Animator>();
  // Panels are the game's frame, not its play: they slide whatever the game's time does.
  animator->unscaledTime = true;
  auto* slide = root->AddComponent<SlidePanel>();
  slide->animator = animator;
  slide->group = root->AddComponent<CanvasGroup>();
  slide->passThrough = passThrough;
  return animator;
}

Animator* SlidingShade(Transform* parent, const std::string& name) {
  return SlidingPanel(FullPanel(parent, name, theme::kShade));
}

}  // namespace widgets

}  // namespace qp
