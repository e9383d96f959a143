/*
 * Moves a content rectangle behind a view rectangle by drag, wheel or assigned position. Each
 * route changes anchoredPosition, calls Clamp to pull the content back to the view's edges and
 * refresh the scrollbar, then reports the resulting position. LateUpdate repeats the clamp without
 * reporting, so a change of either size is also caught.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/GameObject.h"

namespace qp {

Rect ScrollRect::ViewRect() const {
  RectTransform* view = viewport ? viewport.get() : rectTransform();
  return view ? view->WorldRect() : Rect{};
}

// An axis without spare length has nothing to divide by and reports its start: x 0, or y 1 for the
// top. With content 1000 high, a view of 400 and the content's bottom 150 below the view's, y is
// 150 / 600 = 0.25.
Vector2 ScrollRect::normalizedPosition() const {
  RectTransform* moved = content.get();
  if (!moved) return {};
  Rect view = ViewRect();
  Rect c = moved->WorldRect();
  float spanX = c.width - view.width, spanY = c.height - view.height;
  float x = spanX > 0 ? Clamp01((view.x - c.x) / spanX) : 0;
  float y = spanY > 0 ? Clamp01((view.y - c.y) / spanY) : 1;
  return {x, y};
}

void ScrollRect::set_normalizedPosition(Vector2 p) {
  RectTransform* moved = content.get();
  if (!moved) return;
  Rect view = ViewRect();
  Rect c = moved->WorldRect();
  Vector2 scale = moved->WorldScale();
  float spanX = c.width - view.width, spanY = c.height - view.height;
  // World distances are divided by the world scale to give anchored units; a scale of 0 counts as
  // 1 to avoid dividing by zero.
  if (spanX > 0) moved->anchoredPosition.x += ((view.x - Clamp01(p.x) * spanX) - c.x) / (scale.x != 0 ? scale.x : 1);
  if (spanY > 0) moved->anchoredPosition.y += ((view.y - Clamp01(p.y) * spanY) - c.y) / (scale.y != 0 ? scale.y : 1);
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* moved = content.get();
  if (!moved) return;
  if (horizontal) moved->anchoredPosition.x += e.delta.x;
  if (vertical) moved->anchoredPosition.y += e.delta.y;
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnScroll(float delta) {
  RectTransform* moved = content.get();
  if (!moved) return;
  // Wheel up shows what is above.
  if (vertical) moved->anchoredPosition.y -= delta * scrollSensitivity;
  else if (horizontal) moved->anchoredPosition.x += delta * scrollSensitivity;
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::Clamp() {
  RectTransform* moved = content.get();
  if (!moved) return;
  Rect view = ViewRect();
  Rect c = moved->WorldRect();
  Vector2 scale = moved->WorldScale();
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
  moved->anchoredPosition.x += dx / sx;
  moved->anchoredPosition.y += dy / sy;
  // The size is set first because SetValueWithoutNotify lays out the handle from it. The position
  // is read again here, after the move.
  if (Scrollbar* bar = verticalScrollbar.get()) {
    bar->size = c.height > 0 ? Clamp01(view.height / c.height) : 1;
    bar->SetValueWithoutNotify(normalizedPosition().y);
  }
}

void ScrollRect::LateUpdate() { Clamp(); }

}  // namespace qp
