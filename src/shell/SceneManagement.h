#pragma once
// The two scene changes the account screens name. Kept across scene changes; a later instance
// destroys itself.

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

enum SceneIndex : int { kStartUpScene = 0, kLoginScene = 1, kMainMenuScene = 2 };

class SceneManagement : public MonoBehaviour {
 public:
  static InstanceField<SceneManagement> Instance;

  void TransitToMenuScene();
  void TransitToLoginPage();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace qp
