#include "lobby/StackLayout.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace qp {

void StackLayout::Arrange() {
  float top = 0;
  for (Transform* child : transform()->children()) {
    auto* rt = dynamic_cast<RectTransform*>(child);
    if (!rt || !child->gameObject()->activeSelf()) continue;
    rt->anchorMin.y = rt->anchorMax.y = 1;
    rt->pivot.y = 1;
    rt->anchoredPosition.y = -top;
    top += rt->sizeDelta.y + spacing;
  }
}

}  // namespace qp
