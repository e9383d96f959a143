/*
 * Routes pointer and keyboard input to interface components. Raycast searches the same list the
 * drawing uses, from front to back, and HandlerFrom climbs from the hit graphic to a component
 * that handles pointers. Down records the press and drag candidates per pointer id, Move may turn
 * the press into a drag, and Up ends either one and decides on a click. Scrolling and typing
 * follow the pointer events in Process, so a press that changes the focus affects the text typed
 * in the same step.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"

namespace qp {

namespace {

PointerHandler* AsHandler(MonoBehaviour* b) { return dynamic_cast<PointerHandler*>(b); }

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that do not overlap give zero width or height rather than a negative size.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Depth-first over the active objects, keeping the intersection of the masks above each graphic.
struct Walk {
  std::vector<EventSystem::DrawItem>* items;
  bool clipped = false;
  Rect clip;

  // An inactive object ends the walk for its whole subtree. An object's own mask applies to its
  // own graphics as well as to its children, and nested masks can only shrink the visible area.
  void Visit(GameObject& go) {
    if (!go.activeInHierarchy()) return;
    bool wasClipped = clipped;
    Rect previous = clip;
    if (auto* mask = go.GetComponent<RectMask>(); mask && mask->enabled() && go.rectTransform()) {
      Rect r = go.rectTransform()->WorldRect();
      clip = clipped ? Intersect(clip, r) : r;
      clipped = true;
    }
    // Own graphics are listed before the children's, so children are drawn over their parent.
    for (const auto& c : go.components()) {
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) items->push_back({g, clipped, clip});
    }
    for (Transform* child : go.transform()->children()) Visit(*child->gameObject());
    // Restored so that the mask does not leak to siblings visited next.
    clipped = wasClipped;
    clip = previous;
  }
};

std::vector<GameObject*> CanvasRoots(const Engine& engine) {
  std::vector<GameObject*> roots;
  for (GameObject* root : engine.RootObjects()) {
    if (root->GetComponent<Canvas>() && root->activeInHierarchy()) roots.push_back(root);
  }
  // The sort must be stable: canvases with equal sortingOrder keep the order of RootObjects.
  std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
    return a->GetComponent<Canvas>()->sortingOrder < b->GetComponent<Canvas>()->sortingOrder;
  });
  return roots;
}

}  // namespace

std::vector<EventSystem::DrawItem> EventSystem::DrawList() const {
  std::vector<DrawItem> items;
  Walk walk{&items, false, {}};
  for (GameObject* root : CanvasRoots(engine_)) walk.Visit(*root);
  return items;
}

Graphic* EventSystem::Raycast(Vector2 p) const {
  if (!Canvas::Bounds().Contains(p)) return nullptr;  // off the screen nothing can be touched
  std::vector<DrawItem> items = DrawList();
  // Backwards, because the last item drawn is on top. The index is decremented inside the test,
  // which lets an unsigned counter reach 0 without wrapping.
  for (std::size_t i = items.size(); i-- > 0;) {
    Graphic* g = items[i].graphic;
    if (!g->raycastTarget || !g->rectTransform()) continue;
    if (!g->rectTransform()->WorldRect().Contains(p)) continue;
    if (items[i].clipped && !items[i].clip.Contains(p)) continue;
    if (!CanvasGroup::BlocksRaycastsFor(*g->gameObject())) continue;
    return g;
  }
  return nullptr;
}

// Returns the nearest active handler at or above the hit. For a drag, handlers that do not want
// one are passed over, so a button inside a scrolling list can take the press while the list takes
// the drag. A null hit gives null.
MonoBehaviour* EventSystem::HandlerFrom(GameObject* hit, bool forDrag) const {
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject()->components()) {
      auto* b = dynamic_cast<MonoBehaviour*>(c.get());
      PointerHandler* h = b ? AsHandler(b) : nullptr;
      if (!h || !b->isActiveAndEnabled()) continue;
      if (!forDrag) return b;
      if (h->WantsDrag()) return b;
    }
  }
  return nullptr;
}

void EventSystem::Process(const std::vector<PointerEvent>& events, const Input& input) {
  for (const PointerEvent& e : events) {
    switch (e.kind) {
      case PointerEvent::Kind::Down: Down(e.id, e.position); break;
      case PointerEvent::Kind::Move: Move(e.id, e.position); break;
      case PointerEvent::Kind::Up: Up(e.id, e.position, false); break;
      case PointerEvent::Kind::Cancel: Up(e.id, e.position, true); break;
    }
  }
  if (input.mouseScrollDelta() != 0) {
    if (Graphic* g = Raycast(input.mousePosition())) {
      // Only the nearest active ScrollRect above the hit graphic gets the wheel; outer ones do
      // not.
      for (Transform* t = g->transform(); t; t = t->parent()) {
        if (auto* scroll = t->gameObject()->GetComponent<ScrollRect>(); scroll && scroll->isActiveAndEnabled()) {
          scroll->OnScroll(input.mouseScrollDelta());
          break;
        }
      }
    }
  }
  if (InputField* field = focused()) {
    if (!input.inputString().empty()) field->Type(input.inputString());
    for (KeyCode key : {KeyCode::Backspace, KeyCode::Delete, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Home,
                        KeyCode::End, KeyCode::Return}) {
      // The focus is checked again for each key because typing or an earlier key may have ended
      // the edit. If the typed text held a line break, Type has already submitted, and the Return
      // key is not handled a second time.
      if (input.GetKeyDown(key) && focused() == field) field->PressKey(key);
    }
  }
}

void EventSystem::Down(int id, Vector2 position) {
  Graphic* hit = Raycast(position);
  GameObject* hitObject = hit ? hit->gameObject() : nullptr;
  Pointer pointer;
  pointer.pressPosition = pointer.lastPosition = position;
  pointer.press = HandlerFrom(hitObject, false);
  // Both candidates are fixed at press time; later moves do not look for new ones, wherever the
  // pointer goes.
  pointer.drag = HandlerFrom(hitObject, true);
  // A press anywhere but on the focused field ends its edit.
  if (InputField* field = focused(); field && pointer.press.get() != field) field->DeactivateInputField();
  PointerEventData data{id, position, position, {}};
  if (MonoBehaviour* press = pointer.press.get(); press && AsHandler(press)->AcceptsPointer()) {
    AsHandler(press)->OnPointerDown(data);
  }
  // Stored even when nothing was hit, and replaces an entry left under the same id.
  pointers_[id] = pointer;
}

void EventSystem::Move(int id, Vector2 position) {
  auto it = pointers_.find(id);
  // A move with no recorded press, such as a hovering mouse, is ignored.
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  PointerEventData data{id, position, p.pressPosition, position - p.lastPosition};
  MonoBehaviour* drag = p.drag.get();
  // The distance is measured from the press point, not the last position, so slow movement adds
  // up. With the default threshold of 10, a move of (6, 8) is just enough.
  if (!p.dragging && drag && (position - p.pressPosition).magnitude() >= dragThreshold && AsHandler(drag)->AcceptsPointer()) {
    p.dragging = true;
    // A drag that belongs to another control (a list under a button) takes the press away from it.
    if (MonoBehaviour* press = p.press.get(); press && press != drag) {
      // The press is released here and then cleared, so Up neither sends it a second OnPointerUp
      // nor clicks it.
      AsHandler(press)->OnPointerUp(data);
      p.press = nullptr;
    }
    AsHandler(drag)->OnBeginDrag(data);
  }
  // The event that starts the drag also delivers its first OnDrag.
  if (p.dragging && drag) AsHandler(drag)->OnDrag(data);
  p.lastPosition = position;
}

void EventSystem::Up(int id, Vector2 position, bool cancelled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler runs, so the data stays valid whatever the callbacks do
  // to the map.
  Pointer p = it->second;
  pointers_.erase(it);
  PointerEventData data{id, position, p.pressPosition, position - p.lastPosition};
  MonoBehaviour* press = p.press.get();
  if (press) AsHandler(press)->OnPointerUp(data);
  if (p.dragging) {
    if (MonoBehaviour* drag = p.drag.get()) AsHandler(drag)->OnEndDrag(data);
    // A drag never ends in a click, even when the same component took both the press and the drag.
    return;
  }
  if (cancelled || !press || !AsHandler(press)->AcceptsPointer()) return;
  // Looked up again after OnPointerUp, so the click depends on what lies under the release point
  // now. press is non-null here, so a miss cannot match it.
  Graphic* hit = Raycast(position);
  if (HandlerFrom(hit ? hit->gameObject() : nullptr, false) == press) AsHandler(press)->OnPointerClick(data);
}

GameObject* EventSystem::Tap(Vector2 p) {
  Graphic* hit = Raycast(p);
  GameObject* hitObject = hit ? hit->gameObject() : nullptr;
  // Held through a Ref because the click may destroy the object; the result is then null.
  Ref<GameObject> keep = hitObject;
  constexpr int kTapPointer = 1000;  // apart from the real pointers
  Down(kTapPointer, p);
  Up(kTapPointer, p, false);
  return keep.get();
}

bool EventSystem::Press(std::string_view path, std::string* why) {
  auto fail = [&](std::string_view before, std::string_view after) {
    if (why) {
      why->assign(before);
      why->append("\"").append(path).append("\"").append(after);
    }
    return false;
  };
  GameObject* target = engine_.Find(path);
  if (!target) return fail("no active object at ", "");
  RectTransform* rt = target->rectTransform();
  if (!rt) return fail("", " is not a UI object");
  Vector2 centre = rt->WorldRect().center();
  if (!Canvas::Bounds().Contains(centre)) return fail("", " is off the screen");
  Graphic* hit = Raycast(centre);
  if (!hit) return fail("nothing takes the pointer at the centre of ", "");
  // A hit on a descendant counts as the target, such as the label inside a button. Anything else
  // is reported as covering it.
  if (hit->gameObject() != target && !hit->transform()->IsChildOf(target->transform())) {
    std::string cover = hit->gameObject()->path();
    cover.insert(0, 1, '"');
    cover.append("\" lies on top of ");
    return fail(cover, "");
  }
  Tap(centre);
  return true;
}

InputField* EventSystem::focused() const { return dynamic_cast<InputField*>(focus_.get()); }

// The old field is deactivated first; it calls ClearFocus and its onEndEdit listeners run before
// the new field is stored.
void EventSystem::SetFocus(InputField* field) {
  if (InputField* current = focused(); current && current != field) current->DeactivateInputField();
  focus_ = field;
}

void EventSystem::ClearFocus(InputField* field) {
  // A field that no longer holds the focus cannot clear another's.
  if (focus_.get() == field) focus_ = nullptr;
}

}  // namespace qp
