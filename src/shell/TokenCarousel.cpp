#include "shell/TokenCarousel.h"

#include "shell/ShellCalls.h"
#include "shell/TabSlider.h"

namespace qp::widgets {

void TokenCarousel::SetUpCarousel() {
  segments = TabSegments(numTabs);
  selectedColor = tabTokenIDs.empty() ? std::string() : tabTokenIDs[0];
  ControlTab();
}

void TokenCarousel::ControlTab() {
  if (!tabScroller) return;
  const int selected = SelectedTab(segments, tabScroller->value());
  if (static_cast<std::size_t>(selected) < tabTokenIDs.size()) selectedColor = tabTokenIDs[static_cast<std::size_t>(selected)];
  for (std::size_t i = 0; i < tabTokens.size(); ++i) {
    if (tabTokens[i]) tabTokens[i]->anchoredPosition.y = static_cast<int>(i) == selected ? tokenYPosUp : tokenYPosDown;
  }
  ShowAllButtonsBut(tabButtons, selected);
}

void TokenCarousel::TabButtonPress(int index) {
  shell::ClickSound();
  ShowAllButtonsBut(tabButtons, index);
  if (tabScroller) tabScroller->set_value(TabButtonValue(segments, index));
}

}  // namespace qp::widgets
