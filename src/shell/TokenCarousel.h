#pragma once
// The colour carousel of the set-up menus: a scroll bar cut into one part per colour (the tab-slider
// rule), a token picture per part of which the chosen one stands raised, and a button per token that
// jumps to it and is hidden while its token is chosen. A menu that shows one takes these fields and
// operations as its own; `BuildTokenCarousel` builds the pieces for it, with each colour's name under
// its token and a ring that glides to the chosen one.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Texture.h"
#include "engine/ui/Button.h"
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

// (colour name, token picture) pairs, left to right.
using TokenChoices = std::vector<std::pair<std::string, std::shared_ptr<Sprite>>>;

// Builds the carousel `name` at `rect` (about 300 units high) into `carousel`'s scroll bar, tokens
// (standing at `tokenYPosDown`) and buttons (named after the colours). Returns the buttons, in order.
std::vector<Button*> BuildTokenCarouselParts(Transform* parent, const std::string& name, Rect rect,
                                             const TokenChoices& choices, TokenCarousel& carousel);

// The same for the menu `T` (a component that is a TokenCarousel), with the buttons and the scroll bar
// wired to its TabButtonPress and ControlTab.
template <class T>
void BuildTokenCarousel(Transform* parent, const std::string& name, Rect rect, const TokenChoices& choices, T* menu,
                        Ref<T> self) {
  std::vector<Button*> buttons = BuildTokenCarouselParts(parent, name, rect, choices, *menu);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->onClick.AddListener([self, index = static_cast<int>(i)] {
      if (self) self->TabButtonPress(index);
    });
  }
  menu->tabScroller->onValueChanged.AddListener([self](float) {
    if (self) self->ControlTab();
  });
}

}  // namespace qp::widgets
