/*
 * Moves control between nested coroutines and records what each one waits for. NestUnder links a
 * routine to its caller and makes it the slot's leaf; on finishing, the final awaiter hands
 * control back to the caller or marks the slot done. Every routine in a chain shares one slot, so
 * a stop request reaches them all.
 */
#include "engine/Routine.h"

#include <exception>

#include "engine/Debug.h"
#include "engine/Engine.h"

namespace qp {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  RoutineSlot* top = p.slot;
  if (p.parent && top && !top->stopRequested) {
    // Back to the routine that awaited this one.
    auto caller = Handle::from_address(p.parent.address());
    // The leaf must name the caller before it resumes, as the finished routine can no longer be
    // resumed.
    top->leaf = caller;
    return caller;
  }
  // Reached by the outermost routine, or by a nested one whose chain was stopped; its callers are
  // then not resumed.
  if (top) top->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    // Rethrows the exception in flight to learn its type.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Debug::LogError("Routine -> " + (slot ? slot->name : std::string()) + " -> stopped by an exception: " + what);
  // Stop the whole chain: the routines that awaited this one do not go on.
  if (slot) slot->stopRequested = true;
}

std::coroutine_handle<> Routine::NestUnder(std::coroutine_handle<> caller, RoutineSlot* slot) noexcept {
  auto& p = handle_.promise();
  p.slot = slot;
  p.parent = caller;
  if (slot) slot->leaf = handle_;
  // Returning the handle starts the nested routine at once, in the same frame.
  return handle_;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
  Routine::promise_type& p = h.promise();
  // The slot must be set before the routine first runs, since it is used unchecked.
  const Time& t = p.slot->engine->time();
  state.setFrame = t.frameCount;
  // Until now the field held a duration: 0.3 seconds begun at time 5 becomes 5.3.
  if (state.kind == WaitKind::GameTime) state.until += t.time;
  if (state.kind == WaitKind::RealTime) state.until += t.realtimeSinceStartup;
  p.wait = std::move(state);
}

detail::WaitAwaiter NextFrame() { return {WaitState{WaitKind::NextFrame, 0, 0, {}, {}}}; }
detail::WaitAwaiter EndOfFrame() { return {WaitState{WaitKind::EndOfFrame, 0, 0, {}, {}}}; }
detail::WaitAwaiter WaitForSeconds(double seconds) { return {WaitState{WaitKind::GameTime, seconds, 0, {}, {}}}; }
detail::WaitAwaiter WaitForSecondsRealtime(double seconds) { return {WaitState{WaitKind::RealTime, seconds, 0, {}, {}}}; }
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {WaitState{WaitKind::Until, 0, 0, std::move(predicate), {}}};
}
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  return {WaitState{WaitKind::While, 0, 0, std::move(predicate), {}}};
}
detail::WaitAwaiter Await(std::shared_ptr<AsyncOperation> operation) {
  return {WaitState{WaitKind::Async, 0, 0, {}, std::move(operation)}};
}

}  // namespace qp
