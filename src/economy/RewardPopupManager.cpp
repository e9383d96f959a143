#include "economy/RewardPopupManager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "shell/ShellCalls.h"
#include "shell/SoundManager.h"

namespace qp {

InstanceField<RewardPopupManager> RewardPopupManager::reference;

void RewardPopupManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
  if (coinText) coinText->text = "0";
  if (popupHolder) popupHolder->SetActive(false);
}

void RewardPopupManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void RewardPopupManager::ShowPopup(RewardPopupType type, int coinVal) {
  if (coinText) coinText->text = std::to_string(coinVal);
  popupType = type;
  if (popupHolder) popupHolder->SetActive(true);
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXGameplay::SafeNode);
}

void RewardPopupManager::ClosePopup() {
  if (popupHolder) popupHolder->SetActive(false);
  shell::ClickSound();
}

}  // namespace qp
