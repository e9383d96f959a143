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

Button* PanelButton(Transform* parent, const std::string& name, Rect rect, Color color, float corner) {
  GameObject* go = Panel(parent, name, rect, color, corner);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = go->GetComponent<Image>();
  return button;
}

Text* Caption(Transform* parent, const std::string& name, const std::string& text, Rect rect) {
  return Label(parent, name, text, rect, theme::kSmallSize, theme::kTextMuted, TextAnchor::MiddleLeft, true);
}

Image* Ring(Transform* parent, const std::string& name, Rect rect, Color color, float thickness) {
  auto* ring = Panel(parent, name, rect, color)->GetComponent<Image>();
  ring->shape = Image::Shape::Ring;
  ring->outline = thickness;
  ring->raycastTarget = false;
  return ring;
}

void Coin(Transform* parent, Rect rect) {
  GameObject* coin = Panel(parent, "CoinIcon", rect, theme::kCoin, rect.width / 2);
  coin->GetComponent<Image>()->shape = Image::Shape::Ellipse;
  Ring(coin->transform(), "Rim", {rect.width * 0.2f, rect.height * 0.2f, rect.width * 0.6f, rect.height * 0.6f},
       theme::kYellowDark, 3);
  coin->GetComponent<Image>()->raycastTarget = false;
}

Image* PictureFrame(Transform* parent, const std::string& name, Rect rect, Color frameColor) {
  GameObject* frame = Panel(parent, name, rect, frameColor, 28);
  Text* placeholder = Label(frame->transform(), "Placeholder", "\u263A", {0, 0, rect.width, rect.height},
                            static_cast<int>(rect.height * 0.6f), theme::kTextMuted);
  placeholder->raycastTarget = false;
  GameObject* picture = GameObject::CreateUI("Picture", frame->transform());
  picture->rectTransform()->Stretch(10, 10, 10, 10);
  auto* image = picture->AddComponent<Image>();
  image->color = Color::clear();
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

Image* ProgressBar(Transform* parent, const std::string& name, Rect rect, Color track) {
  GameObject* bar = Panel(parent, name, rect, track, rect.height / 2);
  GameObject* fill = GameObject::CreateUI("Fill", bar->transform());
  fill->rectTransform()->Stretch();
  auto* image = fill->AddComponent<Image>();
  image->color = theme::kPrimary;
  image->cornerRadius = rect.height / 2;
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Horizontal;
  image->fillAmount = 0;
  return image;
}

FeeStepper BuildFeeStepper(Transform* parent, const std::string& name, Rect rect) {
  GameObject* track = Panel(parent, name, rect, theme::kDivider, rect.height / 2);
  Transform* t = track->transform();
  const float arrow = rect.height - 20;
  auto button = [&](const char* part, const char* glyph, float x) {
    return TextButton(t, part, glyph, {x, 10, arrow, arrow}, theme::kSecondary, theme::kTextOnDark, theme::kHeadingSize);
  };
  FeeStepper stepper{button("LeftButton", "\u25C0", 10), button("RightButton", "\u25B6", rect.width - 10 - arrow), nullptr};
  Coin(t, {rect.width / 2 - 130, (rect.height - 56) / 2, 56, 56});
  stepper.amount = Label(t, "Amount", "", {rect.width / 2 - 60, 0, 240, rect.height}, theme::kHeadingSize, theme::kText,
                         TextAnchor::MiddleLeft, true);
  return stepper;
}

}  // namespace qp::widgets
