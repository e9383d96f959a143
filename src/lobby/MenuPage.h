#pragma once
// The main menu's page: the player's strip (name, coins, level, experience bar, picture) refreshed
// from the local store 2.1 seconds after the menu is shown, and again from the statistics the backend
// answers then (what the servers settled meanwhile, such as an online match), the games-service
// sign-in of e-mail and Facebook players, the statistics and coin-change calls, the spin wheel's
// dialog and the free-coins video, the weekly leaderboard fetched as the menu starts, and the quit
// dialog on the back key (with its banner ad). Once shown, the coin text follows the stored balance,
// whichever screen changed it. Keys A and D send a coin change of +100 and -100 where there is a
// keyboard. One instance (MenuPage::reference); a later one removes itself.

#include <string>

#include "backend/Web.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class BuddyMenuController;

class MenuPage : public MonoBehaviour {
 public:
  static InstanceField<MenuPage> reference;
  static constexpr double kRefreshDelay = 2.1;

  Ref<Text> userName;
  Ref<Text> coinValue;
  Ref<Text> xpLevel;
  Ref<Image> xpValue;  // filled: the progress to the next level
  Ref<Image> profilepic;
  Ref<GameObject> quitPopupHolder;
  Ref<RectTransform> quitWindowTransform;
  // The spin wheel's dialog: the spin button, the footer line shown while a spin is free, and the
  // waiting time shown instead (`spinWheelTxtObj` holding `spinWheelTimertxt`).
  Ref<GameObject> spinWheelDialog;
  Ref<GameObject> spinButton;
  Ref<Text> spinWheelTimertxt;
  Ref<GameObject> spinWheelFooterTxt;
  Ref<GameObject> spinWheelTxtObj;
  Ref<BuddyMenuController> buddyMenu;

  MenuPage();

  void SetInfoDetails();
  void LoadImage(const std::string& url);
  void RefreshCoinsText();
  // Coins, level and experience bar from the store.
  void RefreshProgress();
  // The signed amount as decimal text ("100", "-20"), through the shared coin change.
  void UpdateUserCoins(const std::string& coinAmount);
  void GetUserStats();
  // The wheel's waiting time, stored under PENDING_TIME; the wheel's timer counts it down.
  void GetPendingTime();
  // The free-coins button: a rewarded video of the video ads service.
  void RewardedCoinsButtonClcik();
  void SpinWheelButtonClick();
  void SpinWheelCloseButtonClick();
  // After a reported spin: the waiting time instead of the footer line.
  void DeactivateFooterGameobj();
  void CloseBuddyMenu();
  void QuitGameButton();
  void CloseQuitPopupButton();
  void ResizeQuitPopup(bool isAdAvailable);
  bool IsQuitPopupShown() const { return quitPopupHolder && quitPopupHolder->activeSelf(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ToggleQuitPopup();

  bool stripShown_ = false;
};

}  // namespace qp
