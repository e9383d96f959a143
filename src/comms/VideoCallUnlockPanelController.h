#pragma once
// The offer that unlocks video calls for a player below level 10: 50000 coins paid once through the
// coin change request, after which the preference "<user name>vUnlocked" holds "Y" on this device.
// Whether the offer or the not-enough-coins message shows is decided by the balance when the panel
// is created (the match's start).

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"

namespace qp {

class VideoCallUnlockPanelController : public MonoBehaviour {
 public:
  static constexpr long long kDefaultCoinsToUnlock = 50000;
  static constexpr int kFreeLevel = 10;

  long long coinsToUnlock = kDefaultCoinsToUnlock;
  Ref<GameObject> coinBuyHolder;
  Ref<GameObject> notEnoughCoinsHolder;
  std::string openTrigger = "Open";
  std::string closeTrigger = "Close";
  Ref<Animator> animController;

  void ShowVideoUnlockPanel();
  void CloseVideoUnlockPanel();
  void CoinBuyButtonClicked();

  // The preference that holds "Y" once the user of that name has paid.
  static std::string UnlockKey(const std::string& userName) { return userName + "vUnlocked"; }
  // Level 10 or more, or paid on this device under the stored user name.
  static bool VideoCallsAllowed();

 protected:
  void Awake() override;

 private:
  void Fire(const std::string& trigger);
};

}  // namespace qp
