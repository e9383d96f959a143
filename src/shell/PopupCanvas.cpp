#include "shell/PopupCanvas.h"

#include "engine/Engine.h"

namespace qp {

InstanceField<PopupCanvas> PopupCanvas::Instance;

void PopupCanvas::Awake() {
  Instance = this;
  engine().DontDestroyOnLoad(gameObject());
}

void PopupCanvas::OnEnable() {
  if (txtPopUp) txtPopUp->text.clear();
  if (popUpCanvas) popUpCanvas->SetActive(false);
}

void PopupCanvas::OnDestroy() {
  // An older instance may be destroyed after a newer one took over, and must not clear its
  // pointer.
  if (Instance == this) Instance = nullptr;
}

void PopupCanvas::ShowPopUp(const std::string& text) {
  if (txtPopUp) txtPopUp->text = text;
  if (popUpCanvas) popUpCanvas->SetActive(true);
}

void PopupCanvas::HideAlertPopUp() {
  if (popUpCanvas) popUpCanvas->SetActive(false);
}

}  // namespace qp
