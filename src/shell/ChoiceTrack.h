#pragma once
// Two or more choices side by side on one rounded track, with a highlight under the chosen one: the
// player count of a set-up (the screen moves the highlight, `MarkChosenButton`), or a tab
// slider (`TabSliderOn`: the track's slider picks the tab by the tab-slider rule and the highlight,
// carrying the chosen tab's name, glides after it).

#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/Theme.h"

namespace qp::widgets {

struct ChoiceTrack {
  GameObject* track;
  RectTransform* highlight;
  Text* title;                   // the highlight's label (tab sliders only)
  std::vector<Button*> buttons;  // one per choice, left to right
};

// `choices` are (object name, label) pairs; `titled` gives the highlight a label of its own, the
// first choice's.
ChoiceTrack Choices(Transform* parent, const std::string& name, Rect rect,
                    const std::vector<std::pair<std::string, std::string>>& choices, bool titled);
// A tab slider over the whole track, its highlight following the value. Returns the slider.
Slider* TabSliderOn(const ChoiceTrack& choices);
// The buttons' objects, as the tab controllers keep them.
std::vector<Ref<GameObject>> ObjectsOf(const std::vector<Button*>& buttons);

}  // namespace qp::widgets
