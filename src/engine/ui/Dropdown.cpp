/*
 * Holds a chosen index and builds its option list from scratch on every opening. Show creates a
 * separate canvas with a blocker and one button per option; those buttons call back into Hide and
 * set_value. The reference to that canvas doubles as the expanded flag, and Hide destroys the
 * canvas.
 */
#include "engine/ui/Dropdown.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace qp {

void Dropdown::Set(int v, bool notify) {
  // With three options, 7 becomes 2 and -1 becomes 0; an empty list gives 0.
  if (options.empty()) v = 0;
  else v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  bool changed = v != value_;
  value_ = v;
  // The caption is refreshed before listeners run, and even when the value is unchanged, since the
  // option's text may differ.
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get()) {
    caption->text = options.empty() ? std::string() : options[static_cast<std::size_t>(value_)].text;
  }
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  if (isExpanded()) Hide();
  else Show();
}

void Dropdown::Show() {
  if (isExpanded() || options.empty() || !rectTransform()) return;
  // The list goes on a canvas of its own above everything, with a full-screen blocker that closes it.
  GameObject* list = GameObject::CreateUI(gameObject()->name() + " List");
  list->AddComponent<Canvas>()->sortingOrder = 30000;
  list->rectTransform()->Stretch();
  GameObject* blocker = GameObject::CreateUI("Blocker", list->transform());
  blocker->rectTransform()->Stretch();
  blocker->AddComponent<Image>()->color = Color::clear();
  // The listeners hold a Ref and test it, because the dropdown may be gone by the time they run.
  Ref<Dropdown> self = this;
  blocker->AddComponent<Button>()->onClick.AddListener([self] {
    if (self) self->Hide();
  });
  Rect r = rectTransform()->WorldRect();
  for (std::size_t i = 0; i < options.size(); ++i) {
    GameObject* item = GameObject::CreateUI("Item " + std::to_string(i) + ": " + options[i].text, list->transform());
    // Each row sits one itemHeight lower: with r.y at 500 and a height of 90, the rows are placed
    // at 500, 410 and 320.
    item->rectTransform()->Place({0, 0}, {r.x, r.y - itemHeight * static_cast<float>(i)}, {r.width, itemHeight}, {0, 1});
    auto* background = item->AddComponent<Image>();
    background->color = i == static_cast<std::size_t>(value_) ? Color::Hex(0xDDE7F5) : Color::white();
    auto* button = item->AddComponent<Button>();
    button->targetGraphic = background;
    int index = static_cast<int>(i);
    button->onClick.AddListener([self, index] {
      if (!self) return;
      // Closing first means onValueChanged listeners find the list already collapsed and may open
      // it again.
      self->Hide();
      self->set_value(index);
    });
    GameObject* label = GameObject::CreateUI("Label", item->transform());
    label->rectTransform()->Stretch(24, 0, 24, 0);
    auto* text = label->AddComponent<Text>();
    text->text = options[i].text;
    text->alignment = TextAnchor::MiddleLeft;
    text->fontSize = 36;
  }
  list_ = list;
}

void Dropdown::Hide() {
  if (GameObject* list = list_.get()) engine().Destroy(list);
  list_ = nullptr;
}

// The list is not a child of this control, so it has to be closed explicitly.
void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

}  // namespace qp
