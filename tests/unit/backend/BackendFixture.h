#pragma once
// What the backend tests share: a test engine with a local device, the HTTP client installed with
// short time-outs, frames stepped while real time passes, and a player's hands on the screens (typing
// into a field, pressing a control, reading the alert).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "backend/BackendServices.h"
#include "backend/LoginScene.h"
#include "engine/Engine.h"
#include "engine/ui/InputField.h"
#include "platform/device/Device.h"
#include "shell/PopupManager.h"
#include "shell/SceneManagement.h"
#include "shell/ShellScene.h"
#include "support/ReferenceServer.h"
#include "support/TestEngine.h"

namespace qp::test {

class BackendFixture : public ::testing::Test {
 protected:
  BackendFixture() { Install(); }

  // Call again after t.Restart(): services go with the engine.
  void Install(http::ClientOptions options = Options()) {
    t->services().Provide<Device>(device);
    backend::InstallHttpClient(t.engine(), std::move(options));
  }

  static http::ClientOptions Options() {
    http::ClientOptions options;
    options.connectTimeoutMs = 3000;
    options.stallTimeoutMs = 5000;
    return options;
  }

  bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return StepFramesUntil(t.engine(), done, timeout);
  }
  // Frames for a while, so a late or second callback would have arrived.
  void Settle(std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
    StepFramesUntil(t.engine(), [] { return false; }, time);
  }

  // The game as far as this work goes: the shell objects, the login scene and a main menu that is only
  // a marker.
  void BootGame() {
    BuildShellObjects(t.engine());
    t->sceneManager().Register({kLoginScene, "Login", BuildLoginScene, {}});
    t->sceneManager().Register({kMainMenuScene, "MainMenu", [](Engine&) { GameObject::Create("MainMenu"); }, {}});
  }
  // Quits and starts the game again on the same data folder.
  void RestartGame() {
    t.Restart();
    Install();
    BootGame();
  }

  void Type(const std::string& path, const std::string& text) {
    GameObject* object = t->Find(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<InputField>()->set_text(text);
  }
  // Dismisses an alert that is up, then taps the control.
  void Press(const std::string& path) {
    if (PopupManager::reference->isShown()) PopupManager::reference->ClosePopup();
    std::string why;
    ASSERT_TRUE(t->eventSystem().Press(path, &why)) << why;
    t.Frame();
  }
  std::string Alert() const { return PopupManager::reference->isShown() ? PopupManager::reference->shownText() : ""; }
  int Scene() { return t->sceneManager().GetActiveScene().buildIndex; }
  // Frames until an alert shows or the main menu is loaded.
  // A login's answer came: an alert, the main menu, or the offer to play offline when nobody answered.
  bool Answered() {
    return Until([&] {
      GameObject* offline = t->Find("LoginCanvas/OfflinePanel");
      return !Alert().empty() || Scene() == kMainMenuScene || (offline && offline->activeSelf());
    });
  }

  TestEngine t;
  std::shared_ptr<LocalDevice> device = std::make_shared<LocalDevice>();
};

}  // namespace qp::test
