#pragma once
// Markers of the set-up menus' choices: the indicator under the chosen player count, and a colour
// row's marker resting on its chosen colour button.

#include <vector>

#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"

namespace qp::widgets {

// Moves `object` so that its centre lies on `target`'s centre: horizontally only, or in both directions.
void MoveCentreOnto(RectTransform* object, const RectTransform* target, bool horizontallyOnly);

// The player-count choice: the indicator moves horizontally under `pressed`, which is disabled while
// the other buttons are enabled.
void MarkChosenButton(const Ref<RectTransform>& indicator, const std::vector<Ref<Button>>& buttons,
                      const Ref<Button>& pressed);

}  // namespace qp::widgets
