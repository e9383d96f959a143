#include "shell/ScrollList.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "shell/Widgets.h"

namespace qp::widgets {

namespace {
constexpr float kRowGap = 16;
}

Transform* ScrollList(Transform* parent, const std::string& name, Rect rect) {
  GameObject* list = GameObject::CreateUI(name, parent);
  list->rectTransform()->Place({0, 0}, {rect.x, rect.y}, {rect.width, rect.height}, {0, 0});
  GameObject* viewport = GameObject::CreateUI("Viewport", list->transform());
  viewport->rectTransform()->Stretch();
  viewport->AddComponent<RectMask>();
  viewport->AddComponent<Image>()->color = Color::clear();
  GameObject* rows = GameObject::CreateUI("Rows", viewport->transform());
  rows->rectTransform()->Place({0, 1}, {0, 0}, {rect.width, 0}, {0, 1});
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->content = rows->rectTransform();
  scroll->viewport = viewport->rectTransform();
  return rows->transform();
}

GameObject* ListRow(Transform* rows, const std::string& prefix, float height, Color color) {
  RectTransform* list = rows->gameObject()->rectTransform();
  const float width = list->sizeDelta.x;
  int index = 0;
  for (Transform* child : rows->children()) index += child->gameObject()->activeSelf() ? 1 : 0;
  GameObject* row = Panel(rows, prefix + std::to_string(index), {0, 0, width, height}, color, 24);
  const float top = (height + kRowGap) * static_cast<float>(index);
  row->rectTransform()->Place({0, 1}, {0, -top}, {width, height}, {0, 1});
  list->sizeDelta.y = std::max(list->sizeDelta.y, top + height);
  return row;
}

void ClearRows(Transform* rows) {
  if (!rows) return;
  for (Transform* child : rows->children()) {
    child->gameObject()->SetActive(false);
    Engine::Current()->Destroy(child->gameObject());
  }
  RectTransform* list = rows->gameObject()->rectTransform();
  list->sizeDelta.y = 0;
  list->anchoredPosition.y = 0;
}

}  // namespace qp::widgets
