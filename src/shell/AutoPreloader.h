#pragma once
// Drives the start-up scene: keeps the screen awake, asks for the microphone and camera permissions
// that are not granted yet, and about 3 seconds after launch moves on to the login scene whatever the
// answers.

#include <string>

#include "engine/MonoBehaviour.h"

namespace qp {

class AutoPreloader : public MonoBehaviour {
 public:
  static constexpr const char* kRecordAudio = "android.permission.RECORD_AUDIO";
  static constexpr const char* kCamera = "android.permission.CAMERA";

  std::string sceneName;  // not used: the next scene is always the login scene

  void SceneTransfer();

 protected:
  void Start() override;

 private:
  Routine StartUp();
};

}  // namespace qp
