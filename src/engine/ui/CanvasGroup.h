#pragma once
// Fades or locks a whole part of the interface: alpha multiplies the drawing of every descendant,
// `interactable` false makes every control below it ignore the pointer, `blocksRaycasts` false lets the
// pointer through to what lies beneath.

#include "engine/MonoBehaviour.h"

namespace qp {

class GameObject;

class CanvasGroup : public MonoBehaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined effect of the groups above `object` (itself included).
  static float AlphaFor(const GameObject& object);
  static bool InteractableFor(const GameObject& object);
  static bool BlocksRaycastsFor(const GameObject& object);
};

}  // namespace qp
