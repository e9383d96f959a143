#include "app/Scenes.h"

#include "engine/Engine.h"
#include "shell/ShellScene.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

// A scene whose screens are not built yet: its own background, so a load is visible.
void BuildEmptyScene(const std::string& name) {
  GameObject* canvas = widgets::Canvas(name + "Canvas");
  widgets::FullPanel(canvas->transform(), "Background", theme::kBackground);
}

}  // namespace

bool RegisterScenes(Engine& engine, std::string*) {
  SceneManager& scenes = engine.sceneManager();
  scenes.Register({kStartUpScene, "StartUp", BuildStartUpScene, {}});
  scenes.Register({kLoginScene, "Login", [](Engine&) { BuildEmptyScene("Login"); }, {}});
  scenes.Register({kMainMenuScene, "MainMenu", [](Engine&) { BuildEmptyScene("MainMenu"); }, {}});
  return true;
}

}  // namespace qp
