/*
 * Forwards each call to the shared object found at that moment and keeps no pointer itself, so
 * screens need not follow when those objects come and go.
 */
#include "shell/ShellCalls.h"

#include "shell/Loading.h"
#include "shell/PopupManager.h"
#include "shell/SoundManager.h"

namespace qp::shell {

void ClickSound() {
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXUI::ButtonClick);
}

void ShowLoading() {
  if (Loading::Instance) Loading::Instance->ShowLoading();
}

void HideLoading() {
  if (Loading::Instance) Loading::Instance->HideLoading();
}

void Alert(const std::string& text) {
  if (PopupManager::reference) PopupManager::reference->ShowAlert(text);
}

}  // namespace qp::shell
