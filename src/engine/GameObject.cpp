/*
 * Builds a game object around its transform, leaves creation and path lookup to the current
 * engine, and finds activity and path by walking up the parent chain. Components attached later
 * are registered with the engine.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/MonoBehaviour.h"

namespace qp {

GameObject::GameObject(Engine& engine, std::string name, bool ui) : engine_(&engine) {
  set_name(std::move(name));
  std::unique_ptr<Transform> t = ui ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
  t->gameObject_ = this;
  t->instanceId_ = engine.NextInstanceId();
  transform_ = t.get();
  // Stored directly rather than through Attach, so the transform is always the first component and
  // is never registered with the engine; transform_ only borrows it.
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current()->CreateGameObject(std::move(name), parent, false);
}

GameObject* GameObject::CreateUI(std::string name, Transform* parent) {
  return Engine::Current()->CreateGameObject(std::move(name), parent, true);
}

GameObject* GameObject::Find(std::string_view path) { return Engine::Current()->Find(path); }

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  c.instanceId_ = engine_->NextInstanceId();
  components_.push_back(std::move(component));
  // Registration comes last because it can run Awake, which may already need the owner and the id.
  engine_->RegisterComponent(c);
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  // Read before the flag changes; under an inactive parent it is false both before and after.
  bool wasActive = activeInHierarchy();
  activeSelf_ = value;
  engine_->OnActivityChanged(*this, wasActive);
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (!t->gameObject()->activeSelf_) return false;
  }
  return true;
}

std::string GameObject::path() const {
  std::string out = name();
  for (const Transform* t = transform_->parent(); t; t = t->parent()) out = t->gameObject()->name() + "/" + out;
  return out;
}

}  // namespace qp
