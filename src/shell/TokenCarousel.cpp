#include "shell/TokenCarousel.h"

#include "shell/ShellCalls.h"
#include "shell/TabHighlight.h"
#include "shell/TabSlider.h"
#include "shell/Widgets.h"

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

std::vector<Button*> BuildTokenCarouselParts(Transform* parent, const std::string& name, Rect rect,
                                             const TokenChoices& choices, TokenCarousel& carousel) {
  std::vector<Button*> buttons;
  GameObject* track = Panel(parent, name, rect, Color::clear(), 0);
  auto* scroller = track->AddComponent<Scrollbar>();
  scroller->direction = Scrollbar::Direction::LeftToRight;
  scroller->size = 1.0f / static_cast<float>(choices.size());
  carousel.tabScroller = scroller;
  const float part = rect.width / static_cast<float>(choices.size());
  Image* ring = Ring(track->transform(), "Highlight", {0, 0, 190, 190}, theme::kPrimary, 10);
  ring->rectTransform()->Place({0, 0}, {part / 2, rect.height / 2 + 5}, {190, 190});
  auto* follow = track->AddComponent<TabHighlight>();
  follow->value = [value = Ref<Scrollbar>(scroller)] { return value ? value->value() : 0.0f; };
  follow->highlight = ring->rectTransform();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const float x = part * static_cast<float>(i);
    GameObject* token = GameObject::CreateUI("Token" + std::to_string(i), track->transform());
    token->rectTransform()->Place({0, 0}, {x + part / 2, carousel.tokenYPosDown}, {150, 150}, {0.5f, 0});
    auto* image = token->AddComponent<Image>();
    image->sprite = choices[i].second;
    image->raycastTarget = false;
    carousel.tabTokens.emplace_back(token->rectTransform());
    follow->tabs.emplace_back(token->rectTransform());
    Label(track->transform(), choices[i].first + "Label", choices[i].first, {x, 0, part, 36}, theme::kSmallSize - 4,
          theme::kTextMuted, TextAnchor::MiddleCenter, true);
    Button* button = PanelButton(track->transform(), choices[i].first, {x, 0, part, rect.height}, Color::clear(), 0);
    carousel.tabButtons.emplace_back(button->gameObject());
    buttons.push_back(button);
  }
  return buttons;
}

}  // namespace qp::widgets
