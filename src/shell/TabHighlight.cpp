#include "shell/TabHighlight.h"

#include <cmath>

#include "engine/Engine.h"
#include "shell/TabSlider.h"

namespace qp {

void TabHighlight::Follow(bool snap) {
  if (!value || !highlight || tabs.empty()) return;
  const int tab = widgets::SelectedTab(widgets::TabSegments(static_cast<int>(tabs.size())), value());
  RectTransform* target = tabs[static_cast<std::size_t>(tab)].get();
  if (!target) return;
  const float distance = target->WorldRect().center().x - highlight->WorldRect().center().x;
  if (std::fabs(distance) < 0.5f) snap = true;
  // Exponential easing: frame-rate independent, never overshooting.
  const float dt = static_cast<float>(time().deltaTime);
  const float step = snap || glideTime <= 0 ? 1.0f : 1.0f - std::exp(-3.0f * dt / glideTime);
  highlight->anchoredPosition.x += distance * step;
}

}  // namespace qp
