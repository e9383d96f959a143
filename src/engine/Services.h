#pragma once
// Outside services (device, permissions, storage, HTTP, ...) handed to the engine by whoever builds it:
// the game's main, a test or the simulator. The engine knows none of them; components look them up by
// their interface type.

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace qp {

class Services {
 public:
  template <class T>
  void Provide(std::shared_ptr<T> service) {
    items_[std::type_index(typeid(T))] = std::move(service);
  }
  // The service registered for T, or null.
  template <class T>
  T* Get() const {
    auto it = items_.find(std::type_index(typeid(T)));
    return it == items_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  void Clear() { items_.clear(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> items_;
};

}  // namespace qp
