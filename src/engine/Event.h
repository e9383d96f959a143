#pragma once
// A list of listeners called in the order they were added, as UI controls expose for clicks and value
// changes. Listeners added or removed while the event is being invoked take effect from the next call.
// A listener that must go again before the event does (a subscriber while it is enabled) keeps the
// handle AddListener gives and removes itself with it.

#include <functional>
#include <vector>

namespace qp {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Handle = std::size_t;

  Handle AddListener(Listener listener) {
    listeners_.push_back({++lastHandle_, std::move(listener)});
    return lastHandle_;
  }
  void RemoveListener(Handle handle) {
    std::erase_if(listeners_, [handle](const Entry& entry) { return entry.handle == handle; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = listeners_;
    for (const auto& entry : snapshot) {
      if (entry.listener) entry.listener(args...);
    }
  }

 private:
  struct Entry {
    Handle handle;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  Handle lastHandle_ = 0;
};

}  // namespace qp
