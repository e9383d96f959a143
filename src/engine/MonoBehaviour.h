#pragma once
// A component with a lifecycle, routines and delayed calls. See Engine.h for the order in which the
// engine calls these.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace qp {

class Engine;
struct Time;

class MonoBehaviour : public Component {
 public:
  ~MonoBehaviour() override;

  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  bool isActiveAndEnabled() const;

  // Routines. A routine can only start while the object is active; it runs at once up to its first wait.
  void StartCoroutine(std::string name, Routine routine);
  void StartCoroutine(Routine routine) { StartCoroutine(std::string(), std::move(routine)); }
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();
  bool IsRunningCoroutine(std::string_view name) const;

  // Delayed calls by name. An operation is registered once (usually in the constructor); Invoke runs it
  // `seconds` later even if the component has been disabled or its object deactivated meanwhile. Calls
  // end with the component.
  void RegisterInvokable(std::string name, std::function<void()> operation);
  void Invoke(const std::string& name, double seconds);
  void InvokeRepeating(const std::string& name, double seconds, double repeatRate);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

  Engine& engine() const;
  const Time& time() const;

 protected:
  MonoBehaviour() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A component that does not override Update (or LateUpdate) is dropped from that step after its first
  // call, so components without per-frame work cost nothing per frame. Overrides never call these.
  virtual void Update() { updateUnused_ = true; }
  virtual void LateUpdate() { lateUpdateUnused_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend class GameObject;
  void RunInvokable(const std::string& name);

  std::unordered_map<std::string, std::function<void()>> invokables_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // between OnEnable and OnDisable
  bool destroyed_ = false;       // OnDestroy has run
  bool updateUnused_ = false;
  bool lateUpdateUnused_ = false;
};

}  // namespace qp
