#pragma once
// A list of listeners called in the order they were added, as UI controls expose for clicks and value
// changes. Listeners added or removed while the event is being invoked take effect from the next call.

#include <functional>
#include <vector>

namespace qp {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = listeners_;
    for (const auto& listener : snapshot) {
      if (listener) listener(args...);
    }
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace qp
