#pragma once
// What the lobby tests share: a test engine with the shell objects, the main-menu scene, a marker for
// the login scene and the gameplay scene from the game's board; the local device and social login,
// and the games service the menu makes for this device, whose record says the player agreed to sign
// in before (so no sign-in screen covers the menu; a test of the sign-in forgets that first); a
// remembered login of the type a test asks for; and a player's hands on the menu.
// Without a server, the device reports no network, so every backend call fails at once with the
// connectivity answer and nothing leaves the machine.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "backend/Database.h"
#include "backend/LoginDataManager.h"
#include "engine/Engine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/MainMenuScene.h"
#include "match/GameplayScene.h"
#include "platform/device/Device.h"
#include "platform/games/LocalGamesService.h"
#include "platform/social/LocalSocialLogin.h"
#include "shell/PopupManager.h"
#include "shell/SceneManagement.h"
#include "shell/ShellScene.h"
#include "support/TestEngine.h"

namespace qp::test {

inline constexpr const char* kMenu = "MainMenuCanvas/";
inline constexpr const char* kProfile = "MainMenuCanvas/ProfilePanel/Card/";
inline constexpr const char* kSettings = "MainMenuCanvas/SettingsPanel/Card/";
inline constexpr const char* kAccount = "MainMenuCanvas/SettingsPanel/Card/Account/";
inline constexpr const char* kPvM = "MainMenuCanvas/PvMPanel/Card/";
inline constexpr const char* kOffline = "MainMenuCanvas/OfflinePanel/Card/";

class LobbyFixture : public ::testing::Test {
 protected:
  using LoginType = LoginDataManager::LoginType;
  using Key = Database::Key;

  LobbyFixture() {
    device->networkReachable = false;
    AgreeToGamesSignIn(true);
  }

  // What the games service's record on this device says about the player's sign-in (before the
  // menu makes the service).
  void AgreeToGamesSignIn(bool agreed) {
    std::filesystem::create_directories(t->application().persistentDataPath);
    std::ofstream(t->application().persistentDataPath / "games-service.json", std::ios::trunc)
        << (agreed ? R"({"agreed": true})" : R"({"agreed": false})");
  }
  // The games service of this device, once the menu has made it.
  LocalGamesService* Games() { return dynamic_cast<LocalGamesService*>(t->services().Get<GamesService>()); }

  void SetUp() override { Boot(); }

  // The services and scenes; again after t.Restart(), as services go with the engine.
  void Boot() {
    t->services().Provide<Device>(device);
    t->services().Provide<SocialLogin>(social);
    BuildShellObjects(t.engine());
    t->sceneManager().Register({kLoginScene, "Login", [](Engine&) { GameObject::Create("LoginMarker"); }, {}});
    t->sceneManager().Register({kMainMenuScene, "MainMenu", BuildMainMenuScene, {}});
    std::string error;
    ASSERT_TRUE(RegisterGameplayScene(t.engine(), &error)) << error;
  }

  // Remembers a login of `type` (NO_LOGIN: none).
  void Remember(LoginType type) {
    if (!LoginDataManager::reference) GameObject::Create("LoginDataManager")->AddComponent<LoginDataManager>();
    t.Frame();
    LoginDataManager& login = *LoginDataManager::reference;
    switch (type) {
      case LoginType::EMAIL: login.SetLoginDataEmail("ann@example.com", "Secret1!"); break;
      case LoginType::GUEST: login.SetLoginDataGuest("guest.0@guests.quillop.invalid", "Guest000001"); break;
      case LoginType::FACEBOOK: login.SetLoginDataFacebook(); break;
      case LoginType::NO_LOGIN: login.SetLogout(); break;
    }
  }

  // The main menu for a player who logged in as `type`, with the strip's values in the store.
  void OpenMenu(LoginType type) {
    Remember(type);
    Database& db = Database::Ensure();
    db.PutString(Key::USER_NAME, "Ann");
    db.PutString(Key::COIN, "2000");
    db.PutString(Key::XP_LEVEL, "3");
    db.PutString(Key::XP_VALUE, "0.42");
    t->sceneManager().LoadScene(kMainMenuScene);
    t.Frame();
    t.Frame();
  }

  // The social login's dialog is up: the player gives a name (and friends' ids) and continues, or cancels.
  void AnswerSocialLogin(const std::string& name, const std::string& friends = "") {
    ASSERT_TRUE(Shown("SocialCanvas/Login")) << "the social login asks on its dialog";
    Object("SocialCanvas/Login/Card/Name")->GetComponent<InputField>()->set_text(name);
    Object("SocialCanvas/Login/Card/Friends")->GetComponent<InputField>()->set_text(friends);
    Press("SocialCanvas/Login/Card/ContinueButton");
  }
  void CancelSocialLogin() {
    ASSERT_TRUE(Shown("SocialCanvas/Login")) << "the social login asks on its dialog";
    Press("SocialCanvas/Login/Card/CancelButton");
  }

  // Dismisses an alert that is up, taps the control and runs a frame.
  void Press(const std::string& path) {
    if (PopupManager::reference->isShown()) PopupManager::reference->ClosePopup();
    std::string why;
    ASSERT_TRUE(t->eventSystem().Press(path, &why)) << path << ": " << why;
    t.Frame();
  }
  // Opens a sliding panel with its button and lets it slide in.
  void Open(const std::string& buttonPath) {
    Press(buttonPath);
    t.RunFor(0.5);
  }
  void PressKey(KeyCode key) {
    t->input().QueueKey(key, true);
    t.Frame();
    t->input().QueueKey(key, false);
    t.Frame();
  }

  GameObject* Object(const std::string& path) { return t->Find(path); }
  bool Shown(const std::string& path) { return t->Find(path) != nullptr; }
  std::string TextAt(const std::string& path) {
    GameObject* object = t->Find(path);
    Text* text = object ? object->GetComponent<Text>() : nullptr;
    return text ? text->text : "<no text at " + path + ">";
  }
  std::string Alert() const { return PopupManager::reference->isShown() ? PopupManager::reference->shownText() : ""; }
  int Scene() { return t->sceneManager().GetActiveScene().buildIndex; }
  std::string Stored(Database::Key key) { return Database::Ensure().GetString(key); }
  // Button clicks played since the last Clear of the audio record.
  int Clicks() const {
    int count = 0;
    for (const auto& entry : t.audio().played) count += entry.clip == "ac_buttonClick";
    return count;
  }

  mutable TestEngine t;
  std::shared_ptr<LocalDevice> device = std::make_shared<LocalDevice>();
  std::shared_ptr<LocalSocialLogin> social =
      std::make_shared<LocalSocialLogin>(t->application().persistentDataPath / "social-login.json");
};

}  // namespace qp::test
