#pragma once
// The tab-slider rule the menus' switches share (profile tabs, sound and music switches, the colour
// carousel): a control whose value runs from 0 to 1 is cut into n equal parts, tab i owning the values
// above the boundary i - 1 and up to boundary i; a tab button jumps to just below its boundary.

#include <vector>

#include "engine/GameObject.h"

namespace qp::widgets {

// The upper boundaries: (i + 1) / n for i = 0 .. n - 1 (0.5 and 1 for two tabs).
std::vector<float> TabSegments(int numTabs);
// 0 for a value up to the first boundary, i for b(i - 1) < value <= b(i); the last tab above them all.
int SelectedTab(const std::vector<float>& segments, float value);
// The value a press of tab button `index` sets: its boundary minus 0.1.
float TabButtonValue(const std::vector<float>& segments, int index);
// Shows every button and hides the one at `index`.
void ShowAllButtonsBut(const std::vector<Ref<GameObject>>& buttons, int index);

}  // namespace qp::widgets
