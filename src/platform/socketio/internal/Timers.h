#pragma once

// The client's deadlines (heartbeat, connect time-out, reconnection delay, probe, goodbye, request
// time-outs), kept on the clock the client was given rather than on asio's timers, so that a test
// steps them by moving its clock and never waits. Poll() runs what is due; nothing runs in between.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/socketio/Client.h"

namespace qp::socketio::internal {

class TimerQueue {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // An empty clock is the steady clock.
  explicit TimerQueue(ClientClock clock);
  ~TimerQueue();
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  TimePoint Now() const { return clock_(); }
  // Runs, earliest first, the callbacks due by now. One set while they run waits for the next call,
  // even when it is due already, so a zero delay cannot spin.
  void RunDue();

 private:
  friend class Timer;
  using Key = std::pair<TimePoint, std::uint64_t>;

  std::uint64_t Add(TimePoint deadline, std::function<void()> callback);
  void Remove(std::uint64_t id);

  ClientClock clock_;
  std::map<Key, std::function<void()>> due_;
  std::unordered_map<std::uint64_t, TimePoint> deadlines_;
  std::uint64_t next_ = 1;
};

// One deadline at a time: setting it again replaces the last, and Cancel() or the destructor drops it
// before it runs. The callback runs at most once, from TimerQueue::RunDue(). A callback that keeps its
// owner alive would keep it forever if never run: capture a weak reference.
class Timer {
 public:
  explicit Timer(TimerQueue& queue) : queue_(queue) {}
  ~Timer() { Cancel(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void ExpiresAfter(std::chrono::milliseconds delay, std::function<void()> callback);
  void Cancel();

 private:
  TimerQueue& queue_;
  std::uint64_t id_ = 0;
};

}  // namespace qp::socketio::internal
