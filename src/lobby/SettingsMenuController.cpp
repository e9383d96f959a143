#include "lobby/SettingsMenuController.h"

#include "backend/Database.h"
#include "backend/FacebookController.h"
#include "backend/GPlayServicesManager.h"
#include "backend/LoginDataManager.h"
#include "backend/ServerLogout.h"
#include "engine/Engine.h"
#include "lobby/MenuActions.h"
#include "shell/SceneManagement.h"
#include "shell/SoundManager.h"
#include "shell/TabSlider.h"

namespace qp {

using Key = Database::Key;
using LoginType = LoginDataManager::LoginType;

namespace {

// Goes through SceneManagement when there is one, and loads the scene directly otherwise, so a
// logout reaches the login scene either way.
void LoadLoginScene(Engine& engine) {
  if (SceneManagement::Instance) {
    SceneManagement::Instance->TransitToLoginPage();
  } else {
    engine.sceneManager().LoadScene(kLoginScene);
  }
}

// Replaces a button's click actions with `action` (none when empty).
void Rebind(const Ref<Button>& button, std::function<void()> action) {
  if (!button) return;
  // The buttons are bound again at every opening. Without clearing first, the actions would pile
  // up and one press could run both a login and a logout.
  button->onClick.RemoveAllListeners();
  if (action) button->onClick.AddListener(std::move(action));
}

void SetText(const Ref<Text>& text, const char* value) {
  if (text) text->text = value;
}

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void SettingsMenuController::InitialSetup() {
  if (!animController) animController = GetComponent<Animator>();
  soundTabSegments = widgets::TabSegments(soundNumTabs);
  musicTabSegments = widgets::TabSegments(musicNumTabs);
  if (!soundTabButtons.empty()) SetShown(soundTabButtons[0], false);
  if (!musicTabButtons.empty()) SetShown(musicTabButtons[0], false);
  // Standing on "off" as the panel is made is no switching: no click for a press nobody made.
  settingUp_ = true;
  LoadSoundSettings();
  ControlSoundTab();
  ControlMusicTab();
  settingUp_ = false;
  SetUpAccountButtons();
}

// Puts the stored mute numbers on the sliders, 0 for on and 1 for off. Both keys must exist; if
// either is missing, both sliders stay where they are.
void SettingsMenuController::LoadSoundSettings() {
  PlayerPrefs& prefs = engine().prefs();
  if (!prefs.HasKey(SoundManager::sfxMutePrefsKey) || !prefs.HasKey(SoundManager::musicMutePrefsKey)) return;
  if (soundTabScroller) soundTabScroller->set_value(static_cast<float>(prefs.GetInt(SoundManager::sfxMutePrefsKey)));
  if (musicTabScroller) musicTabScroller->set_value(static_cast<float>(prefs.GetInt(SoundManager::musicMutePrefsKey)));
}

// Bundles the sound widgets, so that the same code can serve the music switch as well.
SettingsMenuController::Switch SettingsMenuController::SoundSwitch() {
  return {soundTabScroller.get(), soundTabButtons, soundTabText.get(), soundTabNames, soundTabSegments};
}

SettingsMenuController::Switch SettingsMenuController::MusicSwitch() {
  return {musicTabScroller.get(), musicTabButtons, musicTabText.get(), musicTabNames, musicTabSegments};
}

bool SettingsMenuController::ApplySwitch(const Switch& control) const {
  if (!control.slider) return false;
  const int selected = widgets::SelectedTab(control.segments, control.slider->value());
  const bool off = selected != 0;
  if (off && !settingUp_) lobby::ClickSound();
  if (control.text && static_cast<std::size_t>(selected) < control.names.size()) {
    control.text->text = control.names[static_cast<std::size_t>(selected)];
  }
  widgets::ShowAllButtonsBut(control.buttons, selected);
  return off;
}

void SettingsMenuController::PressSwitchButton(const Switch& control, int index) {
  widgets::ShowAllButtonsBut(control.buttons, index);
  if (control.slider) control.slider->set_value(widgets::TabButtonValue(control.segments, index));
}

void SettingsMenuController::ControlSoundTab() {
  // ApplySwitch would return false for a missing slider, which reads as "on" and would unmute the
  // effects. Leaving here keeps the mute state as it is.
  if (!soundTabScroller) return;
  const bool off = ApplySwitch(SoundSwitch());
  if (SoundManager::reference) SoundManager::reference->ToggleMuteSFX(off);
}

void SettingsMenuController::ControlMusicTab() {
  if (!musicTabScroller) return;
  const bool off = ApplySwitch(MusicSwitch());
  if (SoundManager::reference) SoundManager::reference->ToggleMuteMusic(off);
}

void SettingsMenuController::SoundTabButtonPress(int index) { PressSwitchButton(SoundSwitch(), index); }

void SettingsMenuController::MusicTabButtonPress(int index) { PressSwitchButton(MusicSwitch(), index); }

// Runs at set-up and at each ShowMenu, because the login type and the sign-in status can change in
// between.
void SettingsMenuController::SetUpAccountButtons() {
  DatabaseData();
  ControlFacebookButton();
  ControlGoogleButton();
  ControlNonSocialButton();
}

void SettingsMenuController::DatabaseData() {
  Database& db = Database::Ensure();
  // Written only when the key is absent, so a stored "1" survives.
  if (!db.HasKey(Key::IS_ALREADY_FACEBOOK_LOGIN)) db.PutString(Key::IS_ALREADY_FACEBOOK_LOGIN, "0");
}

// An e-mail player can connect Facebook here and a Facebook player can log out. A guest gets no
// button. With no login the button is shown without an action and its label is left alone.
void SettingsMenuController::ControlFacebookButton() {
  Ref<SettingsMenuController> self(this);
  const Ref<GameObject> button = facebookButton ? facebookButton->gameObject() : nullptr;
  switch (lobby::RememberedLoginType()) {
    case LoginType::EMAIL:
      SetShown(button, true);
      SetText(facebookButtonText, "LOGIN");
      Rebind(facebookButton, [self] { if (self) self->FacebookLogin(); });
      break;
    case LoginType::FACEBOOK:
      SetShown(button, true);
      SetText(facebookButtonText, "LOGOUT");
      Rebind(facebookButton, [self] { if (self) self->FacebookLogout(); });
      break;
    case LoginType::GUEST:
      Rebind(facebookButton, {});
      SetShown(button, false);
      break;
    case LoginType::NO_LOGIN:
      Rebind(facebookButton, {});
      SetShown(button, true);
      break;
  }
}

void SettingsMenuController::ControlGoogleButton() {
  Ref<SettingsMenuController> self(this);
  const Ref<GameObject> button = googleButton ? googleButton->gameObject() : nullptr;
  if (lobby::RememberedLoginType() == LoginType::GUEST) {
    Rebind(googleButton, {});
    SetShown(button, false);
    SetShown(leaderboardButton, false);
    SetShown(achievementButton, false);
    return;
  }
  SetShown(button, true);
  const bool signedIn = GPlayServicesManager::reference && GPlayServicesManager::reference->SignInStatus();
  SetText(googleButtonText, signedIn ? "SIGN OUT" : "SIGN IN");
  if (signedIn) {
    Rebind(googleButton, [self] { if (self) self->GoogleLogout(); });
  } else {
    Rebind(googleButton, [self] { if (self) self->GoogleLogin(); });
  }
  SetShown(leaderboardButton, signedIn);
  SetShown(achievementButton, signedIn);
}

// Hidden for Facebook players, whose logout sits on the Facebook button. The other login types,
// guests included, log out here.
void SettingsMenuController::ControlNonSocialButton() {
  Ref<SettingsMenuController> self(this);
  const Ref<GameObject> button = nonSocialButton ? nonSocialButton->gameObject() : nullptr;
  if (lobby::RememberedLoginType() == LoginType::FACEBOOK) {
    Rebind(nonSocialButton, {});
    SetShown(button, false);
    return;
  }
  SetShown(button, true);
  SetText(nonSocialButtonText, "LOGOUT FROM ACCOUNT");
  Rebind(nonSocialButton, [self] { if (self) self->NonSocialLogOut(); });
}

void SettingsMenuController::FacebookLogin() {
  if (FacebookController::Instance) FacebookController::Instance->FBLogin();
}

void SettingsMenuController::FacebookLogout() {
  if (FacebookController::Instance) FacebookController::Instance->FBLogout();
  LoadLoginScene(engine());
  Database::Ensure().PutString(Key::IS_ALREADY_FACEBOOK_LOGIN, "0");
}

void SettingsMenuController::GoogleLogin() {
  if (!GPlayServicesManager::reference) return;
  // The service asks on its own screen; the buttons follow its answer as soon as it comes.
  Ref<SettingsMenuController> self(this);
  GPlayServicesManager::reference->SignIn(true, [self](bool) {
    if (self) self->ControlGoogleButton();
  });
  ControlGoogleButton();
}

void SettingsMenuController::GoogleLogout() {
  if (GPlayServicesManager::reference) GPlayServicesManager::reference->SignOut();
  ControlGoogleButton();
}

void SettingsMenuController::NonSocialLogOut() {
  lobby::ClickSound();
  Database& db = Database::Ensure();
  db.PutString(Key::IS_ALREADY_LOGIN, "0");
  db.PutString(Key::IS_MANUAL_LOGIN, "0");
  backend::LogOutOfServer(engine());
  if (LoginDataManager::reference) LoginDataManager::reference->SetLogout();
  LoadLoginScene(engine());
}

void SettingsMenuController::AchievementButtonClick() {
  lobby::ClickSound();
  if (!GPlayServicesManager::reference || !GPlayServicesManager::reference->ShowAchievements()) {
    Debug::Log("SettingsMenuController -> AchievementButtonClick -> No games-service screen to show");
  }
}

void SettingsMenuController::LeaderboardButtonClick() {
  lobby::ClickSound();
  if (!GPlayServicesManager::reference || !GPlayServicesManager::reference->ShowLeaderboard()) {
    Debug::Log("SettingsMenuController -> LeaderboardButtonClick -> No games-service screen to show");
  }
}

// The account buttons are refreshed on opening, so a login or sign-in made since the last time
// shows up in their labels and actions.
void SettingsMenuController::ShowMenu() {
  lobby::ClickSound();
  if (animController) animController->SetTrigger(showTrigger);
  SetUpAccountButtons();
}

void SettingsMenuController::CloseMenu() {
  lobby::ClickSound();
  if (animController) animController->SetTrigger(closeTrigger);
}

}  // namespace qp
