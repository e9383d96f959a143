#pragma once
// Builders for the pieces every screen is made of, in the game's look (Theme.h). Each returns the
// new object; positions use the RectTransform's Place/Stretch afterwards or the rectangle given here
// (canvas units, x/y of the bottom-left corner inside the parent, anchored at the parent's bottom-left).

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "shell/Theme.h"

namespace qp::widgets {

// A root canvas object covering the screen.
GameObject* Canvas(const std::string& name, int sortingOrder = 0);
// A rounded panel.
GameObject* Panel(Transform* parent, const std::string& name, Rect rect, Color color = theme::kPanel,
                  float corner = theme::kCorner);
// A full-screen panel that stretches with its parent.
GameObject* FullPanel(Transform* parent, const std::string& name, Color color);
Text* Label(Transform* parent, const std::string& name, const std::string& text, Rect rect, int size = theme::kBodySize,
            Color color = theme::kText, TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);
// A rounded button with a centred label (child "Text").
Button* TextButton(Transform* parent, const std::string& name, const std::string& label, Rect rect,
                   Color color = theme::kPrimary, Color textColor = theme::kPrimaryText, int size = theme::kBodySize);
// A one-line entry with a placeholder (children "Text" and "Placeholder").
InputField* Input(Transform* parent, const std::string& name, const std::string& placeholder, Rect rect,
                  InputField::ContentType type = InputField::ContentType::Standard);
// The label of a button built by TextButton.
Text* ButtonLabel(Button* button);

}  // namespace qp::widgets
