#pragma once
// The single-instance rule of the game's managers: the first instance takes the class-wide field, a
// later one destroys its own object at creation, and the field is cleared when its holder goes.
//
//   static InstanceField<GameManager> reference;        // in the class
//   InstanceField<GameManager> GameManager::reference;  // in its .cpp
//   void Awake() override { if (!ClaimSingleInstance(reference, this)) return; ... }
//   void OnDestroy() override { ReleaseSingleInstance(reference, this); }
//
// The field reads like a pointer (`GameManager::reference->EndTurn()`, `if (GameManager::reference)`);
// it holds one instance per engine and reads that of the current engine (Engine.h), so several engines
// in one process (the online simulator's devices) each have their own managers.

#include "engine/Engine.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

template <class T>
class InstanceField {
 public:
  InstanceField() : slot_(Engine::NewInstanceSlot()) {}
  InstanceField(const InstanceField&) = delete;
  InstanceField& operator=(const InstanceField&) = delete;

  T* get() const { return Get(Engine::Current()); }
  T* Get(const Engine* engine) const { return engine ? static_cast<T*>(engine->InstanceSlot(slot_)) : nullptr; }
  void Set(Engine& engine, T* value) { engine.SetInstanceSlot(slot_, value); }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // Sets the current engine's instance (tests and code outside a component).
  InstanceField& operator=(T* value) {
    if (Engine* engine = Engine::Current()) Set(*engine, value);
    return *this;
  }

 private:
  int slot_;
};

template <class T>
bool ClaimSingleInstance(InstanceField<T>& field, T* self) {
  Engine& engine = self->engine();
  T* held = field.Get(&engine);
  if (held == nullptr || held == self) {
    field.Set(engine, self);
    return true;
  }
  engine.Destroy(self->gameObject());
  return false;
}

template <class T>
void ReleaseSingleInstance(InstanceField<T>& field, const T* self) {
  Engine& engine = self->engine();
  if (field.Get(&engine) == self) field.Set(engine, nullptr);
}

}  // namespace qp
