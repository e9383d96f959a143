#pragma once
// A second, simpler message layer. Emptied and hidden whenever it is enabled; `Instance` is the last one
// created.

#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Text.h"

namespace qp {

class PopupCanvas : public MonoBehaviour {
 public:
  static InstanceField<PopupCanvas> Instance;

  Ref<Text> txtPopUp;
  Ref<GameObject> popUpCanvas;

  void ShowPopUp(const std::string& text);
  void HideAlertPopUp();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace qp
