#pragma once
// A piece of behaviour or data attached to a game object. Plain components (transforms) have no
// lifecycle; behaviours do (see MonoBehaviour).

#include "engine/Object.h"

namespace qp {

class GameObject;
class Transform;
class RectTransform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  RectTransform* rectTransform() const;  // null when the object is not a UI object

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
};

}  // namespace qp
