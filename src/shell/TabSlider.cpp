#include "shell/TabSlider.h"

namespace qp::widgets {

std::vector<float> TabSegments(int numTabs) {
  std::vector<float> segments;
  for (int i = 0; i < numTabs; ++i) segments.push_back(static_cast<float>(i + 1) / static_cast<float>(numTabs));
  return segments;
}

int SelectedTab(const std::vector<float>& segments, float value) {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (value <= segments[i]) return static_cast<int>(i);
  }
  return segments.empty() ? 0 : static_cast<int>(segments.size()) - 1;
}

float TabButtonValue(const std::vector<float>& segments, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= segments.size()) return 0;
  return segments[static_cast<std::size_t>(index)] - 0.1f;
}

void ShowAllButtonsBut(const std::vector<Ref<GameObject>>& buttons, int index) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i]) buttons[i]->SetActive(static_cast<int>(i) != index);
  }
}

}  // namespace qp::widgets
