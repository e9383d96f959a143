#pragma once
// Scenes by build index and name. A scene is a builder that creates its objects; loading a scene
// destroys every object of the loaded scene that was not kept with DontDestroyOnLoad and runs the new
// scene's builder.
//
// LoadScene takes effect at the end of the current frame (after the deferred destroys), so the frame
// that asked for it finishes in the old scene; the new scene's components get Start on the next frame,
// and the new scene is first drawn in that frame too, once they have started (a panel that hides itself
// as it starts is never seen).
// LoadSceneAsync first runs the scene's preparation steps, one per frame, moving `progress` up to 0.9;
// it then waits there while `allowSceneActivation` is false, and activates at the end of the first frame
// in which it is allowed, when `progress` becomes 1 and `isDone` true.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

class Engine;

struct SceneDefinition {
  int buildIndex = 0;
  std::string name;
  std::function<void(Engine&)> build;
  // Work done before activation by LoadSceneAsync, one step per frame (reading files, decoding art).
  std::vector<std::function<void(Engine&)>> preparationSteps;
};

struct Scene {
  int buildIndex = -1;
  std::string name;
  bool IsValid() const { return buildIndex >= 0; }
};

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
  std::size_t stepsDone_ = 0;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}

  void Register(SceneDefinition scene);
  int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }

  // Both return false, with one console line, for a scene that is not registered.
  bool LoadScene(int buildIndex);
  bool LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

  Scene GetActiveScene() const { return active_; }
  // Called once for every scene that finishes loading.
  std::function<void(const Scene&)> sceneLoaded;

  // The engine's scene step, at the end of each frame.
  // True when a scene was activated.
  bool EndOfFrame();

 private:
  const SceneDefinition* FindByIndex(int buildIndex) const;
  const SceneDefinition* FindByName(std::string_view name) const;
  void Activate(const SceneDefinition& scene);

  Engine& engine_;
  std::vector<SceneDefinition> scenes_;
  Scene active_;
  // Build indices, looked up again when used, so registering more scenes never leaves them dangling.
  std::optional<int> pending_;
  struct AsyncLoad {
    int buildIndex;
    std::shared_ptr<AsyncOperation> operation;
  };
  std::optional<AsyncLoad> async_;
};

}  // namespace qp
