#pragma once
// Builders for the pieces every screen is made of, in the game's look (Theme.h). Each returns the
// new object; positions use the RectTransform's Place/Stretch afterwards or the rectangle given here
// (canvas units, x/y of the bottom-left corner inside the parent, anchored at the parent's bottom-left).
// Larger pieces have headers of their own: SlidePanel.h (panels that slide in and out), MenuPanel.h
// (a menu's card), ChoiceTrack.h (two or more choices on one track), TokenCarousel.h (the colour
// chooser), and Call.h binds a control to a component's operation.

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
// A panel that is a button as a whole.
Button* PanelButton(Transform* parent, const std::string& name, Rect rect, Color color, float corner);
// A small bold heading in muted capitals over a group of controls.
Text* Caption(Transform* parent, const std::string& name, const std::string& text, Rect rect);
// A ring that marks a choice; it lets touches through to what it marks.
Image* Ring(Transform* parent, const std::string& name, Rect rect, Color color, float thickness);
// A coin: a gold disc with a darker rim ("CoinIcon"), letting touches through.
void Coin(Transform* parent, Rect rect);
// A picture frame whose picture (child "Picture") shows a placeholder until a download fills it.
// Returns the picture, transparent until then.
Image* PictureFrame(Transform* parent, const std::string& name, Rect rect, Color frameColor);
// A rounded track with a horizontal fill (child "Fill", empty at first). Returns the fill.
Image* ProgressBar(Transform* parent, const std::string& name, Rect rect, Color track);
// An entry fee stepped with two arrows ("LeftButton", "RightButton") around a coin and the amount
// ("Amount"), on a rounded track about 120 units high.
struct FeeStepper {
  Button* left;
  Button* right;
  Text* amount;
};
FeeStepper BuildFeeStepper(Transform* parent, const std::string& name, Rect rect);

}  // namespace qp::widgets
