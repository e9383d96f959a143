#pragma once
// The popup that shows coins won, from the spin wheel or a rewarded video. One instance
// (RewardPopupManager::reference), kept across scene changes; a later one destroys itself.

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Text.h"

namespace qp {

class RewardPopupManager : public MonoBehaviour {
 public:
  enum class RewardPopupType : std::int32_t { SPIN_WHEEL = 0, VIDEO_AD = 1 };

  static InstanceField<RewardPopupManager> reference;

  Ref<GameObject> popupHolder;
  Ref<Text> coinText;
  RewardPopupType popupType = RewardPopupType::SPIN_WHEEL;

  void ShowPopup(RewardPopupType type, int coinVal);
  void ClosePopup();
  // Kept for the popup's layout; it does nothing.
  void AgainButtonClick() {}
  bool isShown() const { return popupHolder && popupHolder->activeSelf(); }

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace qp
