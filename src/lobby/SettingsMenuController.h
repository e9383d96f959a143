#pragma once
// The settings panel of the main menu: the sound-effects and music switches (two-position tab sliders
// whose state the sound player stores), and the account buttons, which depend on how the player
// logged in: Facebook connect or log-out, the games-service sign-in or sign-out with its leaderboard
// and achievement screens, and the log-out from the account. Slides in and out on "Show" and "Close".

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace qp {

class SettingsMenuController : public MonoBehaviour {
 public:
  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";

  Ref<Slider> soundTabScroller;
  std::vector<Ref<GameObject>> soundTabButtons;
  Ref<Text> soundTabText;
  int soundNumTabs = 2;
  std::vector<std::string> soundTabNames = {"SOUND ON", "SOUND OFF"};

  Ref<Slider> musicTabScroller;
  std::vector<Ref<GameObject>> musicTabButtons;
  Ref<Text> musicTabText;
  int musicNumTabs = 2;
  std::vector<std::string> musicTabNames = {"MUSIC ON", "MUSIC OFF"};

  Ref<Button> facebookButton;
  Ref<Text> facebookButtonText;
  Ref<Button> googleButton;
  Ref<Text> googleButtonText;
  Ref<GameObject> leaderboardButton;
  Ref<GameObject> achievementButton;
  Ref<Button> nonSocialButton;
  Ref<Text> nonSocialButtonText;
  Ref<Animator> animController;

  std::vector<float> soundTabSegments;
  std::vector<float> musicTabSegments;

  void ShowMenu();
  void CloseMenu();
  // The sliders' value-changed handlers.
  void ControlSoundTab();
  void ControlMusicTab();
  void SoundTabButtonPress(int index);
  void MusicTabButtonPress(int index);
  // The social login (FacebookController): for an e-mail player it attaches the social account to
  // theirs (CONNECT_FB), and the remembered login stays as it is.
  void FacebookLogin();
  void FacebookLogout();
  void GoogleLogin();
  void GoogleLogout();
  void NonSocialLogOut();
  void AchievementButtonClick();
  void LeaderboardButtonClick();

 protected:
  void Start() override { InitialSetup(); }

 private:
  struct Switch {
    Slider* slider;
    const std::vector<Ref<GameObject>>& buttons;
    Text* text;
    const std::vector<std::string>& names;
    const std::vector<float>& segments;
  };
  Switch SoundSwitch();
  Switch MusicSwitch();
  // Applies a switch's position; true when it stands on "off".
  bool ApplySwitch(const Switch& control) const;
  static void PressSwitchButton(const Switch& control, int index);

  void InitialSetup();
  void LoadSoundSettings();
  void ControlFacebookButton();
  void ControlGoogleButton();
  void ControlNonSocialButton();
  void DatabaseData();
  void SetUpAccountButtons();

  bool settingUp_ = false;
};

}  // namespace qp
