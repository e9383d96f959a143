#include "shell/ChoiceTrack.h"

#include "shell/TabHighlight.h"
#include "shell/Widgets.h"

namespace qp::widgets {

ChoiceTrack Choices(Transform* parent, const std::string& name, Rect rect,
                    const std::vector<std::pair<std::string, std::string>>& choices, bool titled) {
  ChoiceTrack s;
  s.track = Panel(parent, name, rect, theme::kDivider, rect.height / 2);
  const float part = rect.width / static_cast<float>(choices.size());
  GameObject* highlight = Panel(s.track->transform(), "Highlight", {6, 6, part - 12, rect.height - 12}, theme::kPrimary,
                                (rect.height - 12) / 2);
  highlight->GetComponent<Image>()->raycastTarget = false;
  s.highlight = highlight->rectTransform();
  s.title = titled ? Label(highlight->transform(), "Title", choices[0].second, {0, 0, part - 12, rect.height - 12},
                           theme::kSmallSize, theme::kPrimaryText, TextAnchor::MiddleCenter, true)
                   : nullptr;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // Where the chosen button stays under the highlight (a disabled count), its label must read on it.
    s.buttons.push_back(TextButton(s.track->transform(), choices[i].first, choices[i].second,
                                   {part * static_cast<float>(i), 0, part, rect.height}, Color::clear(),
                                   titled ? theme::kTextMuted : theme::kText, theme::kSmallSize));
  }
  return s;
}

Slider* TabSliderOn(const ChoiceTrack& choices) {
  auto* slider = choices.track->AddComponent<Slider>();
  auto* follow = choices.track->AddComponent<TabHighlight>();
  Ref<Slider> value(slider);
  follow->value = [value] { return value ? value->value() : 0.0f; };
  for (Button* b : choices.buttons) follow->tabs.emplace_back(b->gameObject()->rectTransform());
  follow->highlight = choices.highlight;
  return slider;
}

std::vector<Ref<GameObject>> ObjectsOf(const std::vector<Button*>& buttons) {
  std::vector<Ref<GameObject>> out;
  for (Button* b : buttons) out.emplace_back(b->gameObject());
  return out;
}

}  // namespace qp::widgets
