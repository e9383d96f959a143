#include "shell/PopupManager.h"

#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "shell/SoundManager.h"

namespace qp {

InstanceField<PopupManager> PopupManager::reference;

void PopupManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
  // Reached by the surviving instance alone, and hides the popup until the first message.
  if (popupHolder) popupHolder->SetActive(false);
}

void PopupManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void PopupManager::Show(const std::string& infoMsg, bool twoButtons) {
  if (infoText) infoText->text = infoMsg;
  // Both rows are set on every call, since the previous message may have left the other one
  // active.
  if (singleButtonHolder) singleButtonHolder->SetActive(!twoButtons);
  if (doubleButtonHolder) doubleButtonHolder->SetActive(twoButtons);
  if (popupHolder) popupHolder->SetActive(true);
}

void PopupManager::ShowAlert(const std::string& infoMsg) {
  Show(infoMsg, false);
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXGameplay::SafeNode);
}

void PopupManager::ShowPopup(const std::string& infoMsg) {
  Show(infoMsg, true);
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXGameplay::SafeNode);
}

void PopupManager::ClosePopup() {
  if (popupHolder) popupHolder->SetActive(false);
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXUI::ButtonClick);
}

}  // namespace qp
