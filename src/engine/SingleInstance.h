#pragma once
// The single-instance rule of the game's managers: the first instance takes the class-wide field, a
// later one destroys its own object at creation, and the field is cleared when its holder goes.
//
//   void Awake() override { if (!ClaimSingleInstance(reference, this)) return; ... }
//   void OnDestroy() override { ReleaseSingleInstance(reference, this); }

#include "engine/Engine.h"
#include "engine/MonoBehaviour.h"

namespace qp {

template <class T>
bool ClaimSingleInstance(T*& field, T* self) {
  if (field == nullptr || field == self) {
    field = self;
    return true;
  }
  self->engine().Destroy(self->gameObject());
  return false;
}

template <class T>
void ReleaseSingleInstance(T*& field, const T* self) {
  if (field == self) field = nullptr;
}

}  // namespace qp
