#pragma once
// The loading overlay every screen shows while it waits for the backend: one shared full-screen layer
// with a turning icon, kept across scene changes. The first HideLoading hides it, however many waits
// showed it.

#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class Loading : public MonoBehaviour {
 public:
  static InstanceField<Loading> Instance;

  Ref<GameObject> loadingObject;
  Ref<Image> loadingIcon;
  Ref<Text> message;
  float animationDelay = 1.0f;  // pacing of the turning, in frame durations

  void ShowLoading();
  void ShowLoading(const std::string& text);
  void HideLoading();
  bool isShown() const { return loadingObject && loadingObject->activeSelf(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Routine Turn();
};

}  // namespace qp
