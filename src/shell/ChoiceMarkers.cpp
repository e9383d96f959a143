#include "shell/ChoiceMarkers.h"

#include "engine/GameObject.h"

namespace qp::widgets {

void MoveCentreOnto(RectTransform* object, const RectTransform* target, bool horizontallyOnly) {
  if (!object || !target) return;
  const auto* parent = dynamic_cast<const RectTransform*>(object->parent());
  const Vector2 scale = parent ? parent->WorldScale() : Vector2{1, 1};
  const Vector2 offset = target->WorldRect().center() - object->WorldRect().center();
  object->anchoredPosition.x += scale.x != 0 ? offset.x / scale.x : 0;
  if (!horizontallyOnly) object->anchoredPosition.y += scale.y != 0 ? offset.y / scale.y : 0;
}

void MarkChosenButton(const Ref<RectTransform>& indicator, const std::vector<Ref<Button>>& buttons,
                      const Ref<Button>& pressed) {
  if (pressed) MoveCentreOnto(indicator.get(), pressed->gameObject()->rectTransform(), true);
  for (const Ref<Button>& button : buttons) {
    if (button) button->interactable = button != pressed;
  }
}

}  // namespace qp::widgets
