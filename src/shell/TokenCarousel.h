#pragma once
// The colour carousel of the set-up menus: a scroll bar cut into one part per colour (the tab-slider
// rule), a token picture per part of which the chosen one stands raised, and a button per token that
// jumps to it and is hidden while its token is chosen. A menu that shows one takes these fields and
// operations as its own.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace qp::widgets {

class TokenCarousel {
 public:
  Ref<Scrollbar> tabScroller;
  std::vector<Ref<GameObject>> tabButtons;
  std::vector<Ref<RectTransform>> tabTokens;
  std::vector<std::string> tabTokenIDs = {"R", "B", "G", "Y"};
  int numTabs = 4;
  float tokenYPosUp = 80;
  float tokenYPosDown = 40;
  std::vector<float> segments;
  std::string selectedColor;

  // The scroll bar's value-changed handler: the colour of the part holding the value.
  void ControlTab();
  // A token's button: the click, then the scroll bar just below that token's boundary.
  void TabButtonPress(int index);

 protected:
  // The parts, the first colour, and the carousel as the scroll bar stands.
  void SetUpCarousel();
};

}  // namespace qp::widgets
