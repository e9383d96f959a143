/*
 * Places each active RectTransform child below the one before, overwriting its vertical anchors,
 * pivot and position on every call.
 */
#include "lobby/StackLayout.h"

#include "engine/GameObject.h"

namespace qp {

void StackLayout::Arrange() {
  float top = 0;
  bool first = true;
  for (Transform* child : transform()->children()) {
    auto* rt = dynamic_cast<RectTransform*>(child);
    if (!rt || !child->gameObject()->activeSelf()) continue;
    if (!first) top += spacing;
    first = false;
    rt->anchorMin.y = rt->anchorMax.y = 1;
    rt->pivot.y = 1;
    // With spacing 24 and heights 100 and 50, the tops are 0 and -124 and the stack is 174 high.
    rt->anchoredPosition.y = -top;
    top += rt->sizeDelta.y;
  }
  if (fitted) fitted->sizeDelta.y = fittedBase + top;
}

}  // namespace qp
