#pragma once
// The gameplay camera: on a sphere around the board, looking at `target` from `distance` away, in one of
// two views — ORBIT (tilted, between the pitch limits) or FIXED (nearly straight down) — switched with a
// short animated turn.
//
// The set-up reads the yaw from the first (X) Euler angle of the camera's starting rotation and the pitch
// from the second (Y); a scene that wants yaw 0 and pitch 50 starts the camera at Euler (0, 50, 0).

#include <cstdint>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/Transform.h"

namespace qp {

enum class CameraMode : std::int32_t { ORBIT = 0, FIXED = 1 };

class CameraManager : public MonoBehaviour {
 public:
  static InstanceField<CameraManager> reference;

  Ref<Transform> target;  // the origin when unset
  float distance = 30;
  float animSpeed = 250;  // degrees per second
  float angleLimitMin = 40;
  float angleLimitMax = 60;
  float fixedCamAngle = 80;
  CameraMode defaultMode = CameraMode::ORBIT;
  float x = 0, y = 0;  // yaw and pitch, degrees
  float cachedX = 0, cachedY = 0;
  bool acceptInput = false;
  CameraMode currentMode = CameraMode::ORBIT;

  void ToggleCameraMode();
  bool IsAnimating() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void PlaceCamera();
  Routine AnimateView();
};

}  // namespace qp
