#pragma once
// The alert popup every screen uses for its messages: one message and either a one-button row (alerts)
// or a two-button row (popups). Kept across scene changes in whatever state it was left; a later
// instance destroys itself.

#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Text.h"

namespace qp {

class PopupManager : public MonoBehaviour {
 public:
  static InstanceField<PopupManager> reference;

  Ref<GameObject> popupHolder;
  Ref<Text> infoText;
  Ref<GameObject> singleButtonHolder;
  Ref<GameObject> doubleButtonHolder;

  void ShowAlert(const std::string& infoMsg);
  void ShowPopup(const std::string& infoMsg);
  void ClosePopup();
  bool isShown() const { return popupHolder && popupHolder->activeSelf(); }
  std::string shownText() const { return infoText ? infoText->text : std::string(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Show(const std::string& infoMsg, bool twoButtons);
};

}  // namespace qp
