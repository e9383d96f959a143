/*
 * Converts between world points and canvas points in both directions, with Scale as the shared
 * factor so that the two agree. Enabled cameras enter and leave the engine's list, which main
 * searches in order.
 */
#include "engine/Camera.h"

#include <cmath>

#include "engine/Engine.h"

namespace qp {

bool Ray::IntersectHorizontalPlane(float height, Vector3& hit) const {
  // A nearly level ray would make the division below blow up.
  if (std::fabs(direction.y) < 1e-6f) return false;
  const float t = (height - origin.y) / direction.y;
  // From height 10 with direction.y -0.5, the plane at 0 is met at t = 20; a negative t lies
  // behind the origin.
  if (t < 0) return false;
  hit = GetPoint(t);
  return true;
}

namespace {
// Canvas units per unit of view-plane offset at distance 1 (perspective) or per world unit (orthographic).
float Scale(const Camera& c) {
  // For a view 1920 units high, size 5 gives 960 / 5 = 192 units per world unit, and a 60 degree
  // field gives 960 / tan 30, about 1663, at distance 1.
  const float half = c.pixelRect.height / 2;
  if (c.orthographic) return c.orthographicSize > 0 ? half / c.orthographicSize : 0;
  const float t = std::tan(c.fieldOfView * kDeg2Rad / 2);
  return t > 0 ? half / t : 0;
}
}  // namespace

Vector3 Camera::WorldToCanvasPoint(Vector3 world) const {
  const Vector3 view = transform()->rotation().inverse() * (world - transform()->position());
  const Vector2 centre = pixelRect.center();
  const float s = Scale(*this);
  if (orthographic) return {centre.x + view.x * s, centre.y + view.y * s, view.z};
  // A point on the camera plane has no projection; it is sent far off the canvas.
  const float depth = std::fabs(view.z) < 1e-6f ? 1e-6f : view.z;
  return {centre.x + view.x / depth * s, centre.y + view.y / depth * s, view.z};
}

Ray Camera::CanvasPointToRay(Vector2 canvasPoint) const {
  const Vector2 centre = pixelRect.center();
  const float s = Scale(*this);
  const Quaternion rotation = transform()->rotation();
  const float dx = s > 0 ? (canvasPoint.x - centre.x) / s : 0;
  const float dy = s > 0 ? (canvasPoint.y - centre.y) / s : 0;
  if (orthographic) {
    // Orthographic rays run parallel, so the canvas offset moves the origin and not the direction.
    return {transform()->position() + rotation * Vector3{dx, dy, 0}, rotation * Vector3::forward()};
  }
  // The offset lies on the plane at distance 1, the distance Scale is defined for.
  return {transform()->position(), (rotation * Vector3{dx, dy, 1}).normalized()};
}

void Camera::OnEnable() { engine().cameras_.push_back(this); }

void Camera::OnDisable() { std::erase(engine().cameras_, this); }

Camera* Camera::main() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  Camera* any = nullptr;
  for (Camera* c : engine->cameras_) {
    if (c->gameObject()->tag == "MainCamera") return c;
    if (!any) any = c;
  }
  return any;
}

}  // namespace qp
