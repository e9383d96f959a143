#pragma once
// Routines: behaviour that spans frames, written as C++20 coroutines.
//
//   Routine Blink() {
//     for (int i = 0; i < 3; ++i) {
//       label->enabled = !label->enabled;
//       co_await WaitForSeconds(0.3f);
//     }
//   }
//   StartCoroutine("Blink", Blink());
//
// A routine belongs to the component that started it: it is resumed once per frame by the engine while
// the component's object is active in the hierarchy (paused while it is not), and it ends with its owner.
// `co_await` on another Routine runs that routine as a nested step and continues when it finishes.
// Starting a routine runs it at once up to its first wait, as a call would.
//
// Waits resume on the first frame whose time has reached the wait's end, and never in the frame that
// started the wait; WaitForSeconds uses the scaled game time, WaitForSecondsRealtime the real clock.

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace qp {

class AsyncOperation;
struct RoutineSlot;

enum class WaitKind { None, NextFrame, EndOfFrame, GameTime, RealTime, Until, While, Async };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;             // GameTime / RealTime: resume when the clock reaches this
  long long setFrame = 0;       // the frame in which the wait began
  std::function<bool()> predicate;
  std::shared_ptr<AsyncOperation> operation;
};

class [[nodiscard("start it with StartCoroutine(name, std::move(routine)) or co_await it")]] Routine {
 public:
  struct promise_type {
    RoutineSlot* slot = nullptr;            // the top-level routine this frame belongs to
    std::coroutine_handle<> parent;         // set while this routine runs nested in another
    WaitState wait;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it nested: the caller continues once it has finished.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
    return NestUnder(caller, caller.promise().slot);
  }
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle h) : handle_(h) {}
  std::coroutine_handle<> NestUnder(std::coroutine_handle<> caller, RoutineSlot* slot) noexcept;
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// The awaitables. Each one records what it waits for in the waiting routine's promise; the engine checks
// that once per frame.
namespace detail {
struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter NextFrame();
detail::WaitAwaiter EndOfFrame();
detail::WaitAwaiter WaitForSeconds(double seconds);
detail::WaitAwaiter WaitForSecondsRealtime(double seconds);
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);
detail::WaitAwaiter Await(std::shared_ptr<AsyncOperation> operation);

}  // namespace qp
