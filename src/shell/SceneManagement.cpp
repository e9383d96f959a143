#include "shell/SceneManagement.h"

#include "engine/Engine.h"
#include "engine/SingleInstance.h"

namespace qp {

InstanceField<SceneManagement> SceneManagement::Instance;

void SceneManagement::Awake() {
  // A duplicate leaves here, before it could be marked to outlive its scene.
  if (!ClaimSingleInstance(Instance, this)) return;
  engine().DontDestroyOnLoad(gameObject());
}

void SceneManagement::OnDestroy() { ReleaseSingleInstance(Instance, this); }

void SceneManagement::TransitToMenuScene() { engine().sceneManager().LoadScene(kMainMenuScene); }

void SceneManagement::TransitToLoginPage() { engine().sceneManager().LoadScene(kLoginScene); }

}  // namespace qp
