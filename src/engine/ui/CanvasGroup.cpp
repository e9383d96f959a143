/*
 * Walks from an object up through its parents and folds the enabled groups it meets: alphas
 * multiply, so 0.5 inside 0.5 gives 0.25, while one false flag makes the whole answer false.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"

namespace qp {

namespace {
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
  for (Transform* t = object.transform(); t; t = t->parent()) {
    auto* group = t->gameObject()->GetComponent<CanvasGroup>();
    if (!group || !group->enabled()) continue;
    f(*group);
    // Tested after f, so this group still counts itself. A disabled group never gets here and
    // cannot cut the walk short.
    if (group->ignoreParentGroups) return;
  }
}
}  // namespace

float CanvasGroup::AlphaFor(const GameObject& object) {
  float alpha = 1;
  ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
  return alpha;
}

bool CanvasGroup::InteractableFor(const GameObject& object) {
  bool ok = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject& object) {
  bool ok = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace qp
