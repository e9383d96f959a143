/*
 * Builds UI objects by creating a game object under a parent, placing it and adding its
 * components. The larger pieces are put together from the smaller ones: TextButton and Input start
 * from a Panel and add Label children. Those children's names matter, since ButtonLabel finds a
 * button's text by name.
 */
#include "shell/Widgets.h"

#include "engine/ui/Canvas.h"

namespace qp::widgets {

namespace {
// Anchor and pivot both stay at the bottom-left, so x and y measure from the parent's corner to
// the object's own.
void PlaceIn(GameObject* go, Rect rect) {
  go->rectTransform()->Place({0, 0}, {rect.x, rect.y}, {rect.width, rect.height}, {0, 0});
}
}  // namespace

GameObject* Canvas(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::CreateUI(name);
  // The qualified name is needed because this function, also called Canvas, hides the component
  // type here.
  go->AddComponent<qp::Canvas>()->sortingOrder = sortingOrder;
  return go;
}

GameObject* Panel(Transform* parent, const std::string& name, Rect rect, Color color, float corner) {
  GameObject* go = GameObject::CreateUI(name, parent);
  PlaceIn(go, rect);
  auto* image = go->AddComponent<Image>();
  image->color = color;
  image->cornerRadius = corner;
  return go;
}

GameObject* FullPanel(Transform* parent, const std::string& name, Color color) {
  GameObject* go = GameObject::CreateUI(name, parent);
  go->rectTransform()->Stretch();
  go->AddComponent<Image>()->color = color;
  return go;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, Rect rect, int size, Color color,
            TextAnchor alignment, bool bold) {
  GameObject* go = GameObject::CreateUI(name, parent);
  PlaceIn(go, rect);
  auto* label = go->AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  label->alignment = alignment;
  label->bold = bold;
  return label;
}

Button* TextButton(Transform* parent, const std::string& name, const std::string& label, Rect rect, Color color,
                   Color textColor, int size) {
  // A corner of half the height makes the ends semicircles: a button 120 high gets a corner of 60.
  GameObject* go = Panel(parent, name, rect, color, rect.height / 2);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = go->GetComponent<Image>();
  Text* text = Label(go->transform(), "Text", label, {0, 0, rect.width, rect.height}, size, textColor,
                     TextAnchor::MiddleCenter, true);
  // Replaces the rectangle just given, so the label follows the button's size with 16 units free
  // at each side.
  text->rectTransform()->Stretch(16, 0, 16, 0);
  return button;
}

InputField* Input(Transform* parent, const std::string& name, const std::string& placeholder, Rect rect,
                  InputField::ContentType type) {
  GameObject* go = Panel(parent, name, rect, Color::white(), 18);
  auto* frame = go->GetComponent<Image>();
  frame->outline = 3;
  frame->outlineColor = theme::kDivider;
  auto* field = go->AddComponent<InputField>();
  field->targetGraphic = frame;
  field->contentType = type;
  Text* hint = Label(go->transform(), "Placeholder", placeholder, {0, 0, rect.width, rect.height}, theme::kBodySize,
                     theme::kTextMuted, TextAnchor::MiddleLeft);
  hint->rectTransform()->Stretch(28, 0, 28, 0);
  hint->wrap = false;
  Text* text = Label(go->transform(), "Text", "", {0, 0, rect.width, rect.height}, theme::kBodySize, theme::kText,
                     TextAnchor::MiddleLeft);
  text->rectTransform()->Stretch(28, 0, 28, 0);
  text->wrap = false;
  field->placeholder = hint;
  field->textComponent = text;
  // The empty start value is set after both texts are attached, and without a change notification.
  field->SetTextWithoutNotify("");
  return field;
}

Text* ButtonLabel(Button* button) {
  // Depends on the child name used by TextButton; a null button or one without such a child gives
  // null.
  Transform* label = button ? button->transform()->Find("Text") : nullptr;
  return label ? label->gameObject()->GetComponent<Text>() : nullptr;
}

}  // namespace qp::widgets
