#include "shell/MenuPanel.h"

namespace qp::widgets {

void PinToTop(GameObject* card, float height) {
  for (Transform* child : card->transform()->children()) {
    auto* rt = dynamic_cast<RectTransform*>(child);
    if (!rt) continue;
    rt->anchorMin.y = rt->anchorMax.y = 1;
    rt->anchoredPosition.y -= height;
  }
}

}  // namespace qp::widgets
