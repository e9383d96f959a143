#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/MonoBehaviour.h"

namespace qp {

namespace {
Engine* g_current = nullptr;
// Every engine alive, oldest first: the one made current again when the current one goes.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}
}  // namespace

Engine* Engine::Current() { return g_current; }

void Engine::MakeCurrent() { g_current = this; }

int Engine::NewInstanceSlot() {
  static int slots = 0;
  return slots++;
}

void Engine::SetInstanceSlot(int slot, void* value) {
  const auto i = static_cast<std::size_t>(slot);
  if (i >= instanceSlots_.size()) instanceSlots_.resize(i + 1, nullptr);
  instanceSlots_[i] = value;
}

CurrentEngineScope::CurrentEngineScope(Engine& engine) : previous_(Engine::Current()) { engine.MakeCurrent(); }

CurrentEngineScope::~CurrentEngineScope() {
  if (previous_) previous_->MakeCurrent();
}

Engine::Engine(EngineOptions options)
    : clock_(options.clock ? std::move(options.clock) : std::make_unique<SteadyClock>()),
      audio_(options.audio ? std::move(options.audio) : std::make_unique<RecordingAudioOutput>()),
      microphone_(options.capture ? std::move(options.capture) : std::make_unique<ToneCapture>()) {
  g_current = this;
  LiveEngines().push_back(this);
  if (options.consoleToStderr) console_.AddSink(std::make_shared<StderrSink>());
  for (auto& sink : options.consoleSinks) console_.AddSink(std::move(sink));
  application_.persistentDataPath = options.dataDir;
  application_.resourcesPath = options.resourceDir;
  std::error_code ec;
  if (!options.dataDir.empty()) std::filesystem::create_directories(options.dataDir, ec);
  prefs_ = std::make_unique<PlayerPrefs>(options.dataDir.empty() ? std::filesystem::path() : options.dataDir / "prefs.json", console_);
  lastReal_ = clock_->Now();
}

Engine::~Engine() {
  g_current = this;
  shuttingDown_ = true;
  // Everything goes, with the usual OnDisable/OnDestroy, so single-instance fields are cleared.
  // OnDestroy may create objects; a few rounds take those too.
  for (int round = 0; round < 4 && !roots_.empty(); ++round) {
    for (GameObject* root : roots_) {
      if (root->alive()) destroys_.push_back({root, -1});
    }
    RunDestroys();
  }
  for (auto& slot : routines_) KillSlot(*slot);
  routines_.clear();
  delayed_.clear();
  if (!prefs_->file().empty()) prefs_->Save();
  services_.Clear();
  std::erase(LiveEngines(), this);
  g_current = LiveEngines().empty() ? nullptr : LiveEngines().back();
}

// ---- frames ----

void Engine::Tick(double dt) {
  const CurrentEngineScope current(*this);
  if (dt < 0 || !std::isfinite(dt)) dt = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup = clock_->Now() - lastReal_;

  auto pumps = pumps_;
  for (auto& [id, pump] : pumps) {
    if (pump) pump();
  }

  events_.Process(input_.BeginFrame(), input_);

  RunStarts();
  RunUpdates(false);
  RunRoutines(false);
  RunDelayedCalls();
  RunUpdates(true);
  microphone_.Update(dt);
  RunDestroys();
  // A scene activated now is drawn from the next frame on, after its components have started.
  frameDrawn_ = !scenes_.EndOfFrame();
  if (renderer_ && frameDrawn_) renderer_->Render(*this);
  RunRoutines(true);
  if (needsCompact_) Compact();
}

void Engine::Step(double dt) {
  // The clock moves first, so the real time that Tick reads already includes this step.
  if (ManualClock* manual = manualClock()) manual->Advance(dt);
  Tick(dt);
}

void Engine::RunFor(double seconds, double dt) {
  if (dt <= 0) return;
  // Part of a step counts as a whole one: 1 s in steps of 0.3 s takes 4 frames. The epsilon stops
  // rounding noise just above a whole number from adding another.
  auto frames = static_cast<long long>(std::ceil(seconds / dt - kTimeEpsilon));
  for (long long i = 0; i < frames; ++i) Step(dt);
}

bool Engine::RunUntil(const std::function<bool()>& condition, double maxSeconds, double dt) {
  // A condition that already holds costs no frame.
  if (condition()) return true;
  for (double elapsed = 0; elapsed < maxSeconds; elapsed += dt) {
    Step(dt);
    if (condition()) return true;
  }
  return false;
}

int Engine::AddPump(std::function<void()> pump) {
  pumps_.emplace_back(++lastPumpId_, std::move(pump));
  return lastPumpId_;
}

void Engine::RemovePump(int id) {
  std::erase_if(pumps_, [id](const auto& p) { return p.first == id; });
}

// ---- objects ----

GameObject* Engine::CreateGameObject(std::string name, Transform* parent, bool ui) {
  auto object = std::make_unique<GameObject>(*this, std::move(name), ui);
  GameObject* raw = object.get();
  raw->instanceId_ = NextInstanceId();
  // A parent that is already destroyed is ignored, and the object becomes a root.
  if (parent && !parent->alive()) parent = nullptr;
  // A child shares its parent's scene, including the -1 of kept objects. A root takes the active
  // scene, raised to 0 at least so it is not mistaken for a kept one.
  raw->scene_ = parent ? parent->gameObject()->scene_ : std::max(scenes_.GetActiveScene().buildIndex, 0);
  objects_.push_back(std::move(object));
  if (parent) {
    raw->transform_->parent_ = parent;
    parent->children_.push_back(raw->transform_);
  } else {
    roots_.push_back(raw);
  }
  return raw;
}

void Engine::Destroy(Object* target, double delay) {
  if (!target || !target->alive()) return;
  // A game object relies on its transform for its place in the tree, so the two can only go
  // together.
  if (dynamic_cast<Transform*>(target)) {
    console_.LogError("Engine -> Destroy -> a transform cannot be destroyed on its own; destroy its game object (" +
                      static_cast<Component*>(target)->gameObject()->path() + ")");
    return;
  }
  // The mark makes starts and updates skip the target for the rest of the frame. A delayed target
  // stays unmarked and keeps running until it is due.
  if (delay <= 0) target->destroyRequested_ = true;
  destroys_.push_back({target, time_.time + std::max(delay, 0.0)});
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object || !object->alive()) return;
  GameObject* root = object->transform()->root()->gameObject();
  // Scene -1 exempts an object from DestroySceneObjects. The whole tree is marked from its root,
  // since a child would otherwise go with its root.
  root->ForEachInTree([](const GameObject& o) { const_cast<GameObject&>(o).scene_ = -1; }, true);
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* r : roots_) {
    if (r->alive()) out.push_back(r);
  }
  return out;
}

GameObject* Engine::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // "A/B/C" splits into the root name "A" and the rest "B/C", which is searched below that root.
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (GameObject* root : roots_) {
    if (!root->alive() || root->IsDestroyRequested() || root->name() != first) continue;
    Transform* found = rest.empty() ? root->transform() : root->transform()->Find(rest);
    // An inactive match is passed over, and a later root of the same name may still answer.
    if (found && found->gameObject()->activeInHierarchy()) return found->gameObject();
  }
  return nullptr;
}

// ---- lifecycle ----

void Engine::RegisterComponent(Component& component) {
  auto* b = dynamic_cast<MonoBehaviour*>(&component);
  if (!b) return;
  // Inactive components are listed too; RunUpdates skips them until they are enabled and started.
  updaters_.push_back(b);
  lateUpdaters_.push_back(b);
  if (component.gameObject()->activeInHierarchy()) Activate(*b);
}

void Engine::Activate(MonoBehaviour& b) {
  if (b.destroyed_ || !b.alive()) return;
  if (!b.awoken_) {
    // Set before the call, so an activation triggered from inside Awake cannot run it twice.
    b.awoken_ = true;
    b.Awake();
  }
  // Checked after Awake, which may itself have disabled the component or deactivated its object.
  if (b.enabled_ && !b.onEnableCalled_ && !b.destroyed_ && b.gameObject()->activeInHierarchy()) {
    b.onEnableCalled_ = true;
    // Start happens once in a component's life, so enabling it again later does not queue it.
    if (!b.started_) startQueue_.push_back(&b);
    b.OnEnable();
  }
}

void Engine::Deactivate(MonoBehaviour& b) {
  // Pairs each OnDisable with an earlier OnEnable.
  if (!b.onEnableCalled_) return;
  b.onEnableCalled_ = false;
  b.OnDisable();
}

void Engine::OnActivityChanged(GameObject& object, bool wasActive) {
  bool now = object.activeInHierarchy();
  if (now && !wasActive) EnableTree(object);
  if (!now && wasActive) DisableTree(object);
}

void Engine::OnEnabledChanged(MonoBehaviour& b, bool) {
  // On an inactive object the flag is only stored; EnableTree acts on it when the object becomes
  // active.
  if (!b.gameObject()->activeInHierarchy()) return;
  if (b.enabled_) Activate(b);
  else Deactivate(b);
}

void Engine::EnableTree(GameObject& object) {
  // Callbacks may add components, so the pointers are gathered before any of them runs.
  std::vector<MonoBehaviour*> list;
  for (const auto& c : object.components_) {
    if (auto* b = dynamic_cast<MonoBehaviour*>(c.get())) list.push_back(b);
  }
  for (MonoBehaviour* b : list) {
    // An earlier callback may have switched the object off again, which ends the activation here.
    if (object.activeInHierarchy()) Activate(*b);
  }
  auto children = object.transform_->children_;
  for (Transform* child : children) {
    // A child switched off by its own flag stays inactive, and so does everything below it.
    if (child->gameObject()->activeSelf_ && object.activeInHierarchy()) EnableTree(*child->gameObject());
  }
}

void Engine::DisableTree(GameObject& object) {
  std::vector<MonoBehaviour*> list;
  for (const auto& c : object.components_) {
    if (auto* b = dynamic_cast<MonoBehaviour*>(c.get())) list.push_back(b);
  }
  for (MonoBehaviour* b : list) Deactivate(*b);
  auto children = object.transform_->children_;
  for (Transform* child : children) {
    if (child->gameObject()->activeSelf_) DisableTree(*child->gameObject());
  }
}

void Engine::RunStarts() {
  std::vector<MonoBehaviour*> queue;
  // Swapping empties the queue first, so components queued during a Start wait for the next frame.
  queue.swap(startQueue_);
  for (MonoBehaviour* b : queue) {
    if (b->destroyed_ || b->started_) continue;
    if (b->IsDestroyRequested() || b->gameObject()->IsDestroyRequested()) continue;  // goes this frame
    if (!b->onEnableCalled_) continue;  // queued again when it next becomes active and enabled
    b->started_ = true;
    b->Start();
  }
}

void Engine::RunUpdates(bool late) {
  // By index over the list as it stood when the step began: components added meanwhile wait for the
  // next frame, and none can go before the destroy step.
  std::vector<MonoBehaviour*>& list = late ? lateUpdaters_ : updaters_;
  const std::size_t count = list.size();
  bool unused = false;
  for (std::size_t i = 0; i < count; ++i) {
    MonoBehaviour* b = list[i];
    if (!b->started_ || !b->onEnableCalled_ || b->destroyed_ || b->gameObject()->IsDestroyRequested()) continue;
    if (late) {
      b->LateUpdate();
      unused |= b->lateUpdateUnused_;
    } else {
      b->Update();
      unused |= b->updateUnused_;
    }
  }
  // Behaviours flagged as not using this step leave the list after the loop, since erasing inside
  // it would shift the indexes.
  if (unused) {
    std::erase_if(list, [late](MonoBehaviour* b) { return late ? b->lateUpdateUnused_ : b->updateUnused_; });
  }
}

// ---- routines ----

void Engine::StartRoutine(MonoBehaviour& owner, std::string name, Routine routine) {
  if (!routine.valid()) return;
  if (owner.destroyed_ || !owner.alive()) return;
  if (!owner.gameObject()->activeInHierarchy()) {
    console_.LogError("Coroutine couldn't be started because the game object '" + owner.gameObject()->name() + "' is inactive!");
    return;
  }
  auto slot = std::make_unique<RoutineSlot>();
  slot->engine = this;
  slot->owner = &owner;
  slot->name = std::move(name);
  // The slot now owns the coroutine, and KillSlot destroys it.
  slot->root = routine.Release();
  slot->leaf = slot->root;
  slot->root.promise().slot = slot.get();
  RoutineSlot* raw = slot.get();
  routines_.push_back(std::move(slot));
  // The routine runs to its first wait before this call returns.
  ResumeSlot(*raw);
}

void Engine::StopRoutines(const MonoBehaviour& owner, std::string_view name, bool all) {
  for (auto& slot : routines_) {
    if (slot->done || slot->owner != &owner) continue;
    // KillSlot only marks the slot as done and leaves the list alone, so the loop can go on.
    if (all || slot->name == name) KillSlot(*slot);
  }
}

bool Engine::HasRoutine(const MonoBehaviour& owner, std::string_view name) const {
  return std::any_of(routines_.begin(), routines_.end(), [&](const auto& slot) {
    return !slot->done && !slot->stopRequested && slot->owner == &owner && slot->name == name;
  });
}

bool Engine::RoutineReady(const RoutineSlot& slot, bool endOfFrame) const {
  const WaitState& w = slot.leaf.promise().wait;
  if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
  // Most waits need a later frame than the one they were set in, even when their time is already
  // up.
  bool laterFrame = time_.frameCount > w.setFrame;
  switch (w.kind) {
    case WaitKind::None: return true;
    case WaitKind::NextFrame: return laterFrame;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::GameTime: return laterFrame && time_.time + kTimeEpsilon >= w.until;
    case WaitKind::RealTime: return laterFrame && time_.realtimeSinceStartup + kTimeEpsilon >= w.until;
    case WaitKind::Until: return laterFrame && w.predicate && w.predicate();
    // Without a predicate, a While wait ends on the next frame, whereas an Until wait does not
    // end.
    case WaitKind::While: return laterFrame && !(w.predicate && w.predicate());
    // An operation that is already done lets the routine go on within the same frame.
    case WaitKind::Async: return !w.operation || w.operation->isDone();
  }
  return true;
}

void Engine::RunRoutines(bool endOfFrame) {
  // Routines started during the pass have already run to their first wait, so they are left for a
  // later pass.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineSlot* slot = routines_[i].get();
    if (slot->done || slot->stopRequested) continue;
    // Paused while the owner's object is inactive.
    if (!slot->owner->gameObject()->activeInHierarchy()) continue;
    if (!RoutineReady(*slot, endOfFrame)) continue;
    ResumeSlot(*slot);
  }
}

void Engine::ResumeSlot(RoutineSlot& slot) {
  // The old wait is cleared so that the routine can set its next one while it runs.
  slot.leaf.promise().wait = {};
  slot.running = true;
  slot.leaf.resume();
  slot.running = false;
  // Carries out a stop that was requested while the routine was running, or clears up after its
  // end.
  if (slot.done || slot.stopRequested) KillSlot(slot);
}

void Engine::KillSlot(RoutineSlot& slot) {
  // A routine may stop itself, and a coroutine must not be destroyed while it is executing.
  if (slot.running) {
    slot.stopRequested = true;  // ends at its next wait
    return;
  }
  if (slot.root) slot.root.destroy();  // also destroys the nested routines it awaits
  slot.root = {};
  slot.leaf = {};
  slot.done = true;
  needsCompact_ = true;
}

// ---- delayed calls ----

void Engine::ScheduleInvoke(MonoBehaviour& owner, const std::string& name, double delay, double repeatRate) {
  // An unknown name is reported when scheduled, not when the call falls due.
  if (owner.invokables_.find(name) == owner.invokables_.end()) {
    console_.LogError("Engine -> Invoke -> no operation named \"" + name + "\" on " + owner.gameObject()->path());
    return;
  }
  // The current frame is stored so that even a zero delay waits for a later frame; the order
  // number settles ties.
  delayed_.push_back({&owner, &owner, name, time_.time + std::max(delay, 0.0), repeatRate, time_.frameCount, ++invokeOrder_});
}

void Engine::CancelInvokes(const MonoBehaviour& owner, const std::string* name) {
  std::erase_if(delayed_, [&](const DelayedCall& c) { return c.ownerKey == &owner && (!name || c.name == *name); });
}

bool Engine::HasInvoke(const MonoBehaviour& owner, const std::string* name) const {
  return std::any_of(delayed_.begin(), delayed_.end(),
                     [&](const DelayedCall& c) { return c.ownerKey == &owner && (!name || c.name == *name); });
}

void Engine::RunDelayedCalls() {
  const long long frame = time_.frameCount;
  // Each call may schedule or cancel others, which invalidates iterators, so the search begins
  // again after every one.
  while (true) {
    auto due = delayed_.end();
    for (auto it = delayed_.begin(); it != delayed_.end(); ++it) {
      if (it->setFrame >= frame || it->due > time_.time + kTimeEpsilon) continue;
      // The earliest due time goes first: 1.5 before 2.0, even if it was scheduled later. Equal
      // times follow the order of scheduling.
      if (due == delayed_.end() || it->due < due->due || (it->due == due->due && it->order < due->order)) due = it;
    }
    if (due == delayed_.end()) return;
    Ref<MonoBehaviour> owner = due->owner;
    // Copied because the entry may be erased before the call is made.
    std::string name = due->name;
    if (due->repeatRate > 0 && owner) {
      // Counting from the due time avoids drift: due at 1.0 with a rate of 0.5 and run at 1.02, it
      // is next due at 1.5.
      due->due += due->repeatRate;
      due->setFrame = frame;  // at most once per frame
    } else {
      delayed_.erase(due);
    }
    if (MonoBehaviour* b = owner.get(); b && !b->destroyed_) b->RunInvokable(name);
  }
}

// ---- destruction ----

void Engine::RunDestroys() {
  std::vector<GameObject*> deadObjects;
  std::vector<Component*> deadComponents;
  // OnDestroy may destroy further objects, so the queue is read again until nothing is due.
  while (true) {
    std::vector<Object*> due;
    for (auto it = destroys_.begin(); it != destroys_.end();) {
      if (shuttingDown_ || it->due <= time_.time + kTimeEpsilon) {
        if (Object* o = it->target.get()) due.push_back(o);
        it = destroys_.erase(it);
      } else {
        ++it;
      }
    }
    if (due.empty()) break;
    for (Object* o : due) {
      // It may have gone already with a parent handled earlier in this batch.
      if (!o->alive()) continue;
      o->destroyRequested_ = true;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyNow(*go);
        deadObjects.push_back(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (auto* b = dynamic_cast<MonoBehaviour*>(c)) TearDownBehaviour(*b);
        // Ends the component's life while its memory stays, so pointers in the lists below remain
        // usable until they are removed.
        c->life_.reset();
        deadComponents.push_back(c);
      }
    }
  }
  if (deadObjects.empty() && deadComponents.empty()) return;

  // The frame lists hold plain pointers, so dead behaviours must leave them before their memory is
  // freed.
  std::erase_if(updaters_, [](MonoBehaviour* b) { return b->destroyed_; });
  std::erase_if(lateUpdaters_, [](MonoBehaviour* b) { return b->destroyed_; });
  std::erase_if(startQueue_, [](MonoBehaviour* b) { return b->destroyed_; });
  for (Component* c : deadComponents) {
    GameObject* owner = c->gameObject();
    if (!owner->alive()) continue;  // goes with its object
    std::erase_if(owner->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  // Unlinking reads the parent and its child list, so it has to come before the objects are freed.
  for (GameObject* go : deadObjects) Unlink(*go);
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
  if (needsCompact_) Compact();
}

void Engine::DestroyNow(GameObject& object) {
  object.destroyRequested_ = true;
  // Children go first, while their parent is still alive for their callbacks.
  auto children = object.transform_->children_;
  for (Transform* child : children) {
    if (child->gameObject()->alive()) DestroyNow(*child->gameObject());
  }
  std::vector<MonoBehaviour*> list;
  for (const auto& c : object.components_) {
    if (auto* b = dynamic_cast<MonoBehaviour*>(c.get())) list.push_back(b);
  }
  for (MonoBehaviour* b : list) TearDownBehaviour(*b);
  // Lives end only after every behaviour here is torn down, so OnDestroy can still reach its
  // neighbours.
  for (const auto& c : object.components_) c->life_.reset();
  object.life_.reset();
}

void Engine::TearDownBehaviour(MonoBehaviour& b) {
  if (b.destroyed_) return;
  // Comes before the destroyed mark, so OnDisable runs ahead of OnDestroy.
  Deactivate(b);
  b.destroyed_ = true;
  // A behaviour that never became active had no Awake, so it gets no OnDestroy either.
  if (b.awoken_) b.OnDestroy();
  StopRoutines(b, {}, true);
  // Done after OnDestroy, so a delayed call scheduled there is dropped too.
  CancelInvokes(b, nullptr);
}

void Engine::Unlink(GameObject& object) {
  Transform* parent = object.transform_->parent_;
  if (parent) {
    std::erase(parent->children_, object.transform_);
  } else {
    std::erase(roots_, &object);
  }
  object.transform_->parent_ = nullptr;
}

void Engine::DestroySceneObjects() {
  for (GameObject* root : roots_) {
    // Kept objects have scene -1 and stay. The due time of -1 is already past, so the rest go in
    // the call below.
    if (root->alive() && root->scene_ >= 0) destroys_.push_back({root, -1});
  }
  RunDestroys();
}

void Engine::Compact() {
  // A slot that is still running is kept, because ResumeSlot uses it after the coroutine returns.
  std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) { return s->done && !s->running; });
  needsCompact_ = false;
}

}  // namespace qp
