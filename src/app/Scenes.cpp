#include "app/Scenes.h"

#include "backend/Configuration.h"
#include "backend/LoginScene.h"
#include "engine/Engine.h"
#include "lobby/MainMenuScene.h"
#include "match/GameplayScene.h"
#include "match/HudServerTarget.h"
#include "match/MatchServerTarget.h"
#include "online/SocketManager.h"
#include "shell/ShellScene.h"

namespace qp {

bool RegisterScenes(Engine& engine, std::string* error) {
  // The backend's configuration is part of the packaged data: a bad file stops the start-up here.
  if (!Configuration::Read(Configuration::ResourceFile(engine.application().resourcesPath.string()), error)) return false;
  SceneManager& scenes = engine.sceneManager();
  scenes.Register({kStartUpScene, "StartUp", [](Engine& e) {
                     BuildStartUpScene(e);
                     BuildMatchObjects(e);
                     // The one connection to the game server, kept for the whole run.
                     auto* socket = GameObject::Create("SocketManager")->AddComponent<SocketManager>();
                     socket->targets.match = std::make_shared<MatchServerTarget>();
                     socket->targets.hud = std::make_shared<HudServerTarget>();
                   }, {}});
  scenes.Register({kLoginScene, "Login", BuildLoginScene, {}});
  scenes.Register({kMainMenuScene, "MainMenu", BuildMainMenuScene, {}});
  return RegisterGameplayScene(engine, error);
}

}  // namespace qp
