#pragma once
// A view of the world drawn into a rectangle of the canvas: a perspective or orthographic projection
// from the camera's transform, which looks along its local +Z with +Y up. It converts world points to
// canvas points (what a screen-space control needs to follow a world object) and canvas points to rays
// into the world (what a touch on the board needs).

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Canvas.h"

namespace qp {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
  // Where the ray meets the horizontal plane at `height`; false when it runs parallel to it or away.
  bool IntersectHorizontalPlane(float height, Vector3& hit) const;
};

class Camera : public MonoBehaviour {
 public:
  bool orthographic = false;
  float fieldOfView = 60;       // vertical, in degrees (perspective)
  float orthographicSize = 5;   // half the view's height in world units (orthographic)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Rect pixelRect = Canvas::Bounds();  // where the view is drawn, in canvas units
  Color backgroundColor = Color::black();

  float aspect() const { return pixelRect.height > 0 ? pixelRect.width / pixelRect.height : 1; }
  // x, y: canvas units; z: distance in front of the camera along its view axis (negative behind it).
  Vector3 WorldToCanvasPoint(Vector3 world) const;
  Ray CanvasPointToRay(Vector2 canvasPoint) const;

  // The first enabled camera on an active object tagged "MainCamera", else the first enabled camera.
  static Camera* main();

 protected:
  // Enabled cameras are listed with the engine, so finding the main one never walks the scene.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace qp
