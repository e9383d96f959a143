#include "app/Scenes.h"

#include "backend/Configuration.h"
#include "backend/LoginScene.h"
#include "engine/Engine.h"
#include "lobby/MainMenuScene.h"
#include "match/GameplayScene.h"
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

bool RegisterScenes(Engine& engine, std::string* error) {
  // The backend's configuration is part of the packaged data: a bad file stops the start-up here.
  if (!Configuration::Read(Configuration::ResourceFile(engine.application().resourcesPath.string()), error)) return false;
  SceneManager& scenes = engine.sceneManager();
  scenes.Register({kStartUpScene, "StartUp", [](Engine& e) {
                     BuildStartUpScene(e);
                     BuildMatchObjects(e);
                   }, {}});
  scenes.Register({kLoginScene, "Login", BuildLoginScene, {}});
  scenes.Register({kMainMenuScene, "MainMenu", BuildMainMenuScene, {}});
  return RegisterGameplayScene(engine, error);
}

}  // namespace qp
