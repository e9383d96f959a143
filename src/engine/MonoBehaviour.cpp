/*
 * Connects a component to the engine: routines and delayed calls are handed over with this
 * component as their owner, and the engine keeps and looks up the pending ones. What stays here is
 * the enabled flag and the table of named operations. RegisterInvokable fills that table and
 * RunInvokable looks a name up when it is to run.
 */
#include "engine/MonoBehaviour.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace qp {

MonoBehaviour::~MonoBehaviour() = default;

// Needs an attached game object, as do the calls below that go through it.
Engine& MonoBehaviour::engine() const { return gameObject()->engine(); }
const Time& MonoBehaviour::time() const { return engine().time(); }

// The flag changes before the engine is told, so the engine gets the old value as an argument.
// Without a game object just the flag is stored.
void MonoBehaviour::set_enabled(bool value) {
  if (enabled_ == value) return;
  bool was = enabled_;
  enabled_ = value;
  if (gameObject()) engine().OnEnabledChanged(*this, was);
}

// Reports whether OnEnable has taken effect, which can differ from enabled_.
bool MonoBehaviour::isActiveAndEnabled() const { return onEnableCalled_; }

void MonoBehaviour::StartCoroutine(std::string name, Routine routine) {
  engine().StartRoutine(*this, std::move(name), std::move(routine));
}

void MonoBehaviour::StopCoroutine(std::string_view name) { engine().StopRoutines(*this, name, false); }
void MonoBehaviour::StopAllCoroutines() { engine().StopRoutines(*this, {}, true); }
bool MonoBehaviour::IsRunningCoroutine(std::string_view name) const { return engine().HasRoutine(*this, name); }

void MonoBehaviour::RegisterInvokable(std::string name, std::function<void()> operation) {
  // Registering a name again replaces its operation.
  invokables_[std::move(name)] = std::move(operation);
}

void MonoBehaviour::Invoke(const std::string& name, double seconds) { engine().ScheduleInvoke(*this, name, seconds, 0); }

void MonoBehaviour::InvokeRepeating(const std::string& name, double seconds, double repeatRate) {
  engine().ScheduleInvoke(*this, name, seconds, repeatRate);
}

// A null name stands for every name.
void MonoBehaviour::CancelInvoke(const std::string& name) { engine().CancelInvokes(*this, &name); }
void MonoBehaviour::CancelInvoke() { engine().CancelInvokes(*this, nullptr); }
bool MonoBehaviour::IsInvoking(const std::string& name) const { return engine().HasInvoke(*this, &name); }
bool MonoBehaviour::IsInvoking() const { return engine().HasInvoke(*this, nullptr); }

void MonoBehaviour::RunInvokable(const std::string& name) {
  auto it = invokables_.find(name);
  // An unregistered name or an empty function is silently ignored.
  if (it != invokables_.end() && it->second) it->second();
}

}  // namespace qp
