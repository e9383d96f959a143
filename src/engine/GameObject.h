#pragma once
// A named object of the scene: a transform, components, children and an active flag. Game objects are
// created through the engine (GameObject::Create / CreateUI) and destroyed with Engine::Destroy; the
// engine owns them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"

namespace qp {

class Engine;
class MonoBehaviour;

class GameObject final : public Object {
 public:
  // A new object in the active scene of the current engine, under `parent` if given.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  // The same with a RectTransform, for the user interface.
  static GameObject* CreateUI(std::string name, Transform* parent = nullptr);
  // An active object anywhere in the loaded scenes by its path from a root ("Canvas/Menu/Play").
  static GameObject* Find(std::string_view path);

  Engine& engine() const { return *engine_; }
  Transform* transform() const { return transform_; }
  RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth-first, this object first; inactive objects only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  void SetActive(bool value);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Names from the root down, joined by "/".
  std::string path() const;
  // The build index of the scene this object belongs to; -1 once kept across scene loads.
  int scene() const { return scene_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  std::string tag;

  GameObject(Engine& engine, std::string name, bool ui);  // use Create / CreateUI
  ~GameObject() override;

 private:
  friend class Engine;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component);
  // Walks this object and its descendants in depth-first order.
  template <class F>
  void ForEachInTree(F&& f, bool includeInactive) const;

  Engine* engine_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  int scene_ = 0;
};

template <class F>
void GameObject::ForEachInTree(F&& f, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  f(*this);
  for (Transform* child : transform_->children()) {
    child->gameObject()->ForEachInTree(f, includeInactive);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  ForEachInTree(
      [&](const GameObject& go) {
        if (!found) found = go.GetComponent<T>();
      },
      includeInactive);
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachInTree(
      [&](const GameObject& go) {
        for (T* t : go.GetComponents<T>()) out.push_back(t);
      },
      includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent()) {
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace qp
