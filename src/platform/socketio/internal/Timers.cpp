#include "platform/socketio/internal/Timers.h"

namespace qp::socketio::internal {

TimerQueue::TimerQueue(ClientClock clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

TimerQueue::~TimerQueue() {
  // A callback's captures may own a Timer of this queue: let them go while the queue still stands.
  auto doomed = std::move(due_);
  due_.clear();
  deadlines_.clear();
  doomed.clear();
}

std::uint64_t TimerQueue::Add(TimePoint deadline, std::function<void()> callback) {
  const std::uint64_t id = next_++;
  due_.emplace(Key{deadline, id}, std::move(callback));
  deadlines_.emplace(id, deadline);
  return id;
}

void TimerQueue::Remove(std::uint64_t id) {
  const auto it = deadlines_.find(id);
  if (it == deadlines_.end()) return;
  auto entry = due_.extract(Key{it->second, id});
  deadlines_.erase(it);
  // The callback goes only now, after the queue is consistent again: its captures may cancel more.
}

void TimerQueue::RunDue() {
  const TimePoint now = Now();
  const std::uint64_t setBefore = next_;
  for (auto it = due_.begin(); it != due_.end() && it->first.first <= now;) {
    if (it->first.second >= setBefore) {
      ++it;
      continue;
    }
    std::function<void()> callback = std::move(it->second);
    deadlines_.erase(it->first.second);
    due_.erase(it);
    callback();
    // The callback may have added or removed anything: start again from the earliest.
    it = due_.begin();
  }
}

void Timer::ExpiresAfter(std::chrono::milliseconds delay, std::function<void()> callback) {
  Cancel();
  id_ = queue_.Add(queue_.Now() + delay, std::move(callback));
}

void Timer::Cancel() {
  if (id_ == 0) return;
  queue_.Remove(id_);
  id_ = 0;
}

}  // namespace qp::socketio::internal
