#pragma once
// The gameplay camera: on a sphere around the board, looking at `target` from `distance` away, in one of
// two views — ORBIT (tilted, between the pitch limits) or FIXED (nearly straight down) — switched with a
// short animated turn.
//
// The set-up reads the yaw from the first (X) Euler angle of the camera's starting rotation and the pitch
// from the second (Y); a scene that wants yaw 0 and pitch 50 starts the camera at Euler (0, 50, 0).
//
// With a `frame` and a `boardHalfSize` set, the camera frames the board: at every angle (each view and
// every step of the turn between them) it stands as close as it can with the board's corners inside
// `frame`, a rectangle of the canvas, instead of at the fixed `distance`. A tilted view, whose near edge
// is wider on screen, so stands further back than the view from above.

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
  Rect frame;               // canvas units; an empty frame keeps `distance`
  float boardHalfSize = 0;  // world units from the board's centre to its edge


  void ToggleCameraMode();
  bool IsAnimating() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void PlaceCamera();
  // The nearest distance at the current angles with the board inside `frame`.
  float FramingDistance();
  Routine AnimateView();
};

}  // namespace qp
