#pragma once
// The look of a tab slider's choice: a highlight that glides horizontally to the tab that the
// control's value selects (by the tab-slider rule), so a drag or a tab button moves it the same way.

#include <functional>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"

namespace qp {

class TabHighlight : public MonoBehaviour {
 public:
  std::function<float()> value;            // the control's value, 0 to 1
  std::vector<Ref<RectTransform>> tabs;    // where each tab sits
  Ref<RectTransform> highlight;
  float glideTime = 0.12f;                 // seconds to cover most of the way

 protected:
  void Start() override { Follow(true); }
  void LateUpdate() override { Follow(false); }

 private:
  void Follow(bool snap);
};

}  // namespace qp
