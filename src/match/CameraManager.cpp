#include "match/CameraManager.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "shell/SoundManager.h"

namespace qp {

InstanceField<CameraManager> CameraManager::reference;

namespace {
constexpr const char* kAnimation = "CameraViewAnimation";

float MoveTowards(float current, float aim, float maxDelta) {
  // Returns the aim itself for the last step, so AnimateView's exact comparison can end: from 78
  // towards 80 with a step of 4 gives 80, not 82.
  if (std::fabs(aim - current) <= maxDelta) return aim;
  return current + (aim > current ? maxDelta : -maxDelta);
}
}  // namespace

void CameraManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  const Vector3 start = transform()->rotation().eulerAngles();
  x = start.x;
  y = start.y;
  currentMode = defaultMode;
  if (y < -360) y += 360;
  if (y > 360) y -= 360;
  y = std::clamp(y, angleLimitMin, angleLimitMax);
  PlaceCamera();
  if (defaultMode == CameraMode::FIXED) {
    acceptInput = false;
    // Saved before the fixed pitch replaces y, so the first toggle can turn back to this orbit
    // view.
    cachedX = x;
    cachedY = y;
    y = fixedCamAngle;
    PlaceCamera();
  } else {
    acceptInput = true;
  }
}

void CameraManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void CameraManager::PlaceCamera() {
  const Quaternion rotation = Quaternion::Euler(y, x, 0);
  const Vector3 centre = target ? target->position() : Vector3::zero();
  transform()->SetRotation(rotation);
  transform()->SetPosition(centre + rotation * Vector3{0, 0, -distance});
  if (frame.width <= 0 || frame.height <= 0 || boardHalfSize <= 0) return;
  distance = FramingDistance();
  transform()->SetPosition(centre + rotation * Vector3{0, 0, -distance});
}

float CameraManager::FramingDistance() {
  const Camera* camera = GetComponent<Camera>();
  if (!camera) return distance;
  const Quaternion rotation = transform()->rotation();
  const Vector3 centre = target ? target->position() : Vector3::zero();
  auto fits = [&](float d) {
    transform()->SetPosition(centre + rotation * Vector3{0, 0, -d});
    for (float cx : {-boardHalfSize, boardHalfSize}) {
      for (float cz : {-boardHalfSize, boardHalfSize}) {
        const Vector3 p = camera->WorldToCanvasPoint(centre + Vector3{cx, 0, cz});
        if (p.z <= camera->nearClipPlane || !frame.Contains({p.x, p.y})) return false;
      }
    }
    return true;
  };
  // Further back the board only gets smaller on screen, so the nearest distance that fits is found by
  // halving the range.
  float near = 1, far = 1000;
  if (!fits(far)) return distance;
  for (int i = 0; i < 40; ++i) {
    const float mid = (near + far) / 2;
    (fits(mid) ? far : near) = mid;
  }
  return far;
}

void CameraManager::ToggleCameraMode() {
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXUI::ButtonClick);
  if (currentMode == CameraMode::ORBIT) {
    cachedX = x;
    cachedY = y;
    currentMode = CameraMode::FIXED;
    acceptInput = false;
  } else {
    currentMode = CameraMode::ORBIT;
    acceptInput = true;
  }
  StopCoroutine(kAnimation);
  StartCoroutine(kAnimation, AnimateView());
}

bool CameraManager::IsAnimating() const { return IsRunningCoroutine(kAnimation); }

Routine CameraManager::AnimateView() {
  // Input stays off during the turn; the toggle has already set the value that is put back at the
  // end.
  const bool restore = acceptInput;
  acceptInput = false;
  const bool fixed = currentMode == CameraMode::FIXED;
  const float aimX = fixed ? 0 : cachedX;
  const float aimY = fixed ? fixedCamAngle : cachedY;
  while (x != aimX || y != aimY) {
    const float step = animSpeed * static_cast<float>(time().deltaTime);
    x = MoveTowards(x, aimX, step);
    y = MoveTowards(y, aimY, step);
    PlaceCamera();
    co_await NextFrame();
  }
  acceptInput = restore;
}

}  // namespace qp
