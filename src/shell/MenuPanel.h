#pragma once
// A menu's panel as every menu screen has it (settings, profile, the set-ups, the online menus): a
// shade that slides in on "Show" and out on "Close", carrying the menu's controller, and on it a
// centred card with the menu's title and a close button bound to the controller's `CloseMenu` (or the
// operation given as `close`). The
// controller `T` gets the animator as its `animController`. `PinToTop` lets a card change its height
// under its contents (a card fitted by a `StackLayout`).

#include <string>

#include "engine/GameObject.h"
#include "shell/Call.h"
#include "shell/SlidePanel.h"
#include "shell/Widgets.h"

namespace qp::widgets {

inline constexpr float kCardWidth = 960;
inline constexpr float kCardInset = 60;  // the margin of the card's contents
inline constexpr float kCardContent = kCardWidth - 2 * kCardInset;

template <class T>
struct MenuPanel {
  T* controller;
  Ref<T> self;
  GameObject* card;
};

template <class T>
MenuPanel<T> BuildMenuPanel(Transform* root, const std::string& name, float height, const std::string& title,
                            void (T::*close)() = &T::CloseMenu) {
  GameObject* panel = FullPanel(root, name, theme::kShade);
  auto* controller = panel->AddComponent<T>();
  controller->animController = SlidingPanel(panel);
  GameObject* card = Panel(panel->transform(), "Card", {0, 0, kCardWidth, height});
  card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {kCardWidth, height});
  Label(card->transform(), "Title", title, {kCardInset, height - 140, kCardContent - 120, 100}, theme::kTitleSize,
        theme::kText, TextAnchor::MiddleLeft, true);
  Ref<T> self(controller);
  TextButton(card->transform(), "CloseButton", "\u2715", {kCardWidth - 150, height - 140, 100, 100}, theme::kDivider,
             theme::kText, theme::kHeadingSize)
      ->onClick.AddListener(Call(self, close));
  return {controller, self, card};
}

// Makes a card's contents hang from its top (the card is `height` high now).
void PinToTop(GameObject* card, float height);

}  // namespace qp::widgets
