#pragma once
// The engine: owns the objects of the loaded scenes and runs frames.
//
// One frame, Tick(dt), in this fixed order:
//   1. time     frameCount + 1; deltaTime = dt * timeScale; time += deltaTime; the real clock is read once
//   2. pump     the registered pumps run (network and HTTP progress); their handlers run here, one at a time
//   3. input    queued keyboard and pointer events are applied and dispatched to the user interface
//   4. start    Start for every component that is active and enabled and has not started yet, in the order
//               they became so; a component added after this step starts in the next frame
//   5. update   Update, in the order the components were added, over the list as it stood when the step
//               began (components added during the step neither start nor update in this frame)
//   6. routines routines whose wait is over are resumed, in the order they were started; then the due
//               delayed calls run, earliest first
//   7. late     LateUpdate, like Update
//   8. audio    playback positions advance, the microphone fills its clip
//   9. destroy  objects and components destroyed during the frame are removed: OnDisable (if enabled),
//               then OnDestroy, children before their parent, components in the order they were added; a
//               Ref to them reads as null from here on; destroys requested meanwhile are handled too
//  10. scene    a pending scene load replaces the scene (see SceneManager.h)
//  11. render   the renderer, if one is attached, draws the frame; not in a frame that activated a scene,
//               whose components start only in the next frame (the old picture stays one frame more)
//  12. end      routines waiting for EndOfFrame resume
//
// Lifecycle of a component: Awake and then OnEnable run as soon as it is added to an active object (or,
// on an inactive object, when the object first becomes active in the hierarchy); Start runs before its
// first Update; OnDisable and OnEnable follow every change of `enabled` and of the object's activity in
// the hierarchy; OnDestroy runs once, after OnDisable, when the component or its object is destroyed (and
// only for components that were awoken). From the Destroy call on, an object's own components get no more
// Start or Update (a duplicate manager that destroys itself in Awake does nothing else). Deactivating an object disables every component below it and
// pauses their routines; activating it again resumes them. Delayed calls run whatever the state of their
// component, until it is destroyed.
//
// Engine::Current() is the engine that code without a component at hand reaches. Usually there is one;
// the online simulator runs several in one process, one per device. A new engine becomes current; a
// frame (Tick) and the destruction of an engine make that engine current while they run and then
// restore the one before; CurrentEngineScope does the same for code run from outside a frame. The
// single-instance fields of the game's managers are kept per engine (SingleInstance.h), so each engine
// has its own. A destroyed engine leaves nothing behind: every object is destroyed (with OnDestroy,
// which clears the single-instance fields) before the engine goes.

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/Microphone.h"
#include "engine/ui/EventSystem.h"

namespace qp {

class MonoBehaviour;
class AudioSource;

struct EngineOptions {
  std::filesystem::path dataDir;        // the persistent data folder; created if missing
  std::filesystem::path resourceDir;    // the game's resources folder
  std::unique_ptr<Clock> clock;         // default: the steady clock
  std::unique_ptr<AudioOutput> audio;   // default: a recording output
  std::unique_ptr<AudioCapture> capture;  // default: a test tone
  bool consoleToStderr = true;          // add the standard-error sink to the console
  std::vector<std::shared_ptr<LogSink>> consoleSinks;  // more sinks, attached before anything is logged
};

// Draws frames and captures screenshots; the window implements it.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(Engine& engine) = 0;
  // Writes the last drawn frame as a PNG at `scale` times the window size.
  virtual bool Screenshot(const std::filesystem::path& file, int scale) = 0;
};

struct RoutineSlot {
  Engine* engine = nullptr;
  MonoBehaviour* owner = nullptr;
  std::string name;
  Routine::Handle root;
  Routine::Handle leaf;  // the innermost routine, whose wait decides
  bool done = false;
  bool running = false;
  bool stopRequested = false;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  // Makes this engine the current one until another is.
  void MakeCurrent();

  // The per-engine storage behind the class-wide single-instance fields: each field takes a slot once.
  static int NewInstanceSlot();
  void* InstanceSlot(int slot) const {
    return static_cast<std::size_t>(slot) < instanceSlots_.size() ? instanceSlots_[static_cast<std::size_t>(slot)] : nullptr;
  }
  void SetInstanceSlot(int slot, void* value);

  // One frame of `dt` seconds (see the order above).
  void Tick(double dt);
  // With a manual clock: advance it by `dt` and run a frame; with another clock just run a frame.
  void Step(double dt);
  // Frames of `dt` until `seconds` have passed.
  void RunFor(double seconds, double dt = 1.0 / 30.0);
  // Frames of `dt` until `condition` holds (checked after each frame) or `maxSeconds` pass.
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds, double dt = 1.0 / 30.0);

  // Objects.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr, bool ui = false);
  // Destroys a game object (with its children) or a single component at the end of the frame, or
  // `delay` seconds later.
  void Destroy(Object* target, double delay = 0);
  void DontDestroyOnLoad(GameObject* object);
  // An active object by its path from a root ("Canvas/Menu/Play"); objects being destroyed are skipped.
  GameObject* Find(std::string_view path) const;
  std::vector<GameObject*> RootObjects() const;
  std::size_t objectCount() const { return objects_.size(); }

  // Pumps run at the start of each frame (network, HTTP). Returns an id for RemovePump.
  int AddPump(std::function<void()> pump);
  void RemovePump(int id);
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  // Whether the last frame was one to draw (a frame that activated a scene is not).
  bool frameDrawn() const { return frameDrawn_; }
  Renderer* renderer() const { return renderer_; }

  const Time& time() const { return time_; }
  void SetTimeScale(double scale) { time_.timeScale = scale; }
  Clock& clock() { return *clock_; }
  ManualClock* manualClock() { return dynamic_cast<ManualClock*>(clock_.get()); }
  SceneManager& sceneManager() { return scenes_; }
  Input& input() { return input_; }
  EventSystem& eventSystem() { return events_; }
  PlayerPrefs& prefs() { return *prefs_; }
  Console& console() { return console_; }
  Application& application() { return application_; }
  Screen& screen() { return screen_; }
  Services& services() { return services_; }
  AudioOutput& audioOutput() { return *audio_; }
  Microphone& microphone() { return microphone_; }

  // Used by components.
  void StartRoutine(MonoBehaviour& owner, std::string name, Routine routine);
  void StopRoutines(const MonoBehaviour& owner, std::string_view name, bool all);
  bool HasRoutine(const MonoBehaviour& owner, std::string_view name) const;
  void ScheduleInvoke(MonoBehaviour& owner, const std::string& name, double delay, double repeatRate);
  void CancelInvokes(const MonoBehaviour& owner, const std::string* name);
  bool HasInvoke(const MonoBehaviour& owner, const std::string* name) const;
  // Called by GameObject and MonoBehaviour as components arrive and change state.
  void RegisterComponent(Component& component);
  void OnActivityChanged(GameObject& object, bool wasActive);
  void OnEnabledChanged(MonoBehaviour& behaviour, bool wasEnabled);
  int NextInstanceId() { return ++lastInstanceId_; }

 private:
  struct DelayedCall {
    Ref<MonoBehaviour> owner;
    const MonoBehaviour* ownerKey;
    std::string name;
    double due;
    double repeatRate;  // <= 0: once
    long long setFrame;
    long long order;
  };
  struct PendingDestroy {
    Ref<Object> target;
    double due;
  };

  void EnableTree(GameObject& object);
  void DisableTree(GameObject& object);
  void Activate(MonoBehaviour& b);
  void Deactivate(MonoBehaviour& b);
  void RunStarts();
  void RunUpdates(bool late);
  void RunRoutines(bool endOfFrame);
  bool RoutineReady(const RoutineSlot& slot, bool endOfFrame) const;
  void ResumeSlot(RoutineSlot& slot);
  void KillSlot(RoutineSlot& slot);
  void RunDelayedCalls();
  void RunDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void TearDownBehaviour(MonoBehaviour& b);
  void Unlink(GameObject& object);
  void Compact();

  friend class SceneManager;
  friend class Transform;
  friend class Camera;
  void DestroySceneObjects();

  std::unique_ptr<Clock> clock_;
  Time time_;
  double lastReal_ = 0;
  Console console_;
  Application application_;
  Screen screen_;
  Services services_;
  std::unique_ptr<PlayerPrefs> prefs_;
  Input input_;
  EventSystem events_{*this};
  SceneManager scenes_{*this};
  std::unique_ptr<AudioOutput> audio_;
  Microphone microphone_;
  Renderer* renderer_ = nullptr;
  bool frameDrawn_ = true;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  // Components with per-frame work, in the order they were added.
  std::vector<MonoBehaviour*> updaters_;
  std::vector<MonoBehaviour*> lateUpdaters_;
  std::vector<MonoBehaviour*> startQueue_;  // became active and enabled, not started yet
  std::vector<class Camera*> cameras_;      // enabled cameras, in the order they were enabled
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  std::vector<DelayedCall> delayed_;
  std::vector<PendingDestroy> destroys_;
  std::vector<std::pair<int, std::function<void()>>> pumps_;
  int lastPumpId_ = 0;
  int lastInstanceId_ = 0;
  long long invokeOrder_ = 0;
  bool needsCompact_ = false;
  bool shuttingDown_ = false;
  std::vector<void*> instanceSlots_;
};

// Makes an engine current for a scope and restores the one before.
class CurrentEngineScope {
 public:
  explicit CurrentEngineScope(Engine& engine);
  ~CurrentEngineScope();
  CurrentEngineScope(const CurrentEngineScope&) = delete;
  CurrentEngineScope& operator=(const CurrentEngineScope&) = delete;

 private:
  Engine* previous_;
};

}  // namespace qp
