#pragma once
// Base of everything that lives in the engine's world: game objects and their components. Each object
// carries a life token; `Ref<T>` handles watch it, so a reference kept across frames reads as null once
// its target has really been destroyed (at the end of the frame in which Destroy was called).

#include <memory>
#include <string>

namespace qp {

class Engine;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  int GetInstanceID() const { return instanceId_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  // True from the Destroy call on; the object still exists until the end of the frame.
  bool IsDestroyRequested() const { return destroyRequested_; }
  // False once the engine has really destroyed the object (its memory goes at the end of that step).
  bool alive() const { return life_ != nullptr; }

 protected:
  Object();

 private:
  friend class Engine;
  friend class GameObject;
  template <class T>
  friend class Ref;

  std::shared_ptr<char> life_ = std::make_shared<char>();
  int instanceId_ = 0;
  bool destroyRequested_ = false;
  std::string name_;
};

// A weak handle to an object (or component) that reads as null once the target is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
  Ref(T* target) : ptr_(target) {  // NOLINT(google-explicit-constructor)
    if (target) life_ = static_cast<const Object*>(target)->life_;
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT(google-explicit-constructor)

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  std::weak_ptr<char> life_;
  T* ptr_ = nullptr;
};

}  // namespace qp
