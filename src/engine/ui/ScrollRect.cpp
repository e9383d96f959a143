#include "engine/ui/ScrollRect.h"

#include "engine/GameObject.h"

namespace qp {

Rect ScrollRect::ViewRect() const {
  RectTransform* view = viewport ? viewport.get() : rectTransform();
  return view ? view->WorldRect() : Rect{};
}

Vector2 ScrollRect::normalizedPosition() const {
  if (!content) return {};
  Rect view = ViewRect();
  Rect c = content->WorldRect();
  float spanX = c.width - view.width, spanY = c.height - view.height;
  float x = spanX > 0 ? Clamp01((view.x - c.x) / spanX) : 0;
  float y = spanY > 0 ? Clamp01((view.y - c.y) / spanY) : 1;
  return {x, y};
}

void ScrollRect::set_normalizedPosition(Vector2 p) {
  if (!content) return;
  Rect view = ViewRect();
  Rect c = content->WorldRect();
  Vector2 scale = content->WorldScale();
  float spanX = c.width - view.width, spanY = c.height - view.height;
  if (spanX > 0) content->anchoredPosition.x += ((view.x - Clamp01(p.x) * spanX) - c.x) / (scale.x != 0 ? scale.x : 1);
  if (spanY > 0) content->anchoredPosition.y += ((view.y - Clamp01(p.y) * spanY) - c.y) / (scale.y != 0 ? scale.y : 1);
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!content) return;
  if (horizontal) content->anchoredPosition.x += e.delta.x;
  if (vertical) content->anchoredPosition.y += e.delta.y;
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnScroll(float delta) {
  if (!content) return;
  // Wheel up shows what is above.
  if (vertical) content->anchoredPosition.y -= delta * scrollSensitivity;
  else if (horizontal) content->anchoredPosition.x += delta * scrollSensitivity;
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::Clamp() {
  if (!content) return;
  Rect view = ViewRect();
  Rect c = content->WorldRect();
  Vector2 scale = content->WorldScale();
  float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
  // Content smaller than the view sticks to the view's start (left, top).
  float dx = 0, dy = 0;
  if (c.width <= view.width) dx = view.x - c.x;
  else if (c.x > view.x) dx = view.x - c.x;
  else if (c.xMax() < view.xMax()) dx = view.xMax() - c.xMax();
  if (c.height <= view.height) dy = view.yMax() - c.yMax();
  else if (c.yMax() < view.yMax()) dy = view.yMax() - c.yMax();
  else if (c.y > view.y) dy = view.y - c.y;
  if (!horizontal) dx = 0;
  content->anchoredPosition.x += dx / sx;
  content->anchoredPosition.y += dy / sy;
  if (Scrollbar* bar = verticalScrollbar.get()) {
    bar->size = c.height > 0 ? Clamp01(view.height / c.height) : 1;
    bar->SetValueWithoutNotify(normalizedPosition().y);
  }
}

void ScrollRect::LateUpdate() { Clamp(); }

}  // namespace qp
