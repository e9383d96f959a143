#pragma once
// Position, rotation and scale of a game object and its place in the hierarchy. Every game object has
// exactly one; UI objects have the RectTransform subclass.

#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace qp {

class Transform : public Component {
 public:
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale{1, 1, 1};

  Transform* parent() const { return parent_; }
  // Re-parents this transform (null: to the root of its scene). With `worldPositionStays` the world
  // position and rotation are kept, otherwise the local ones.
  void SetParent(Transform* newParent, bool worldPositionStays = true);

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A descendant by a relative path of names ("Panel/Button"); null when there is none.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;

  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  Quaternion rotation() const;
  void SetRotation(Quaternion worldRotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }
  // Turns by the given Euler angles about the local axes.
  void Rotate(Vector3 degrees) { localRotation = localRotation * Quaternion::Euler(degrees); }
  // Turns about a world-space axis through a world-space point.
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
  Vector3 lossyScale() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 forward() const { return rotation() * Vector3::forward(); }

 private:
  friend class GameObject;
  friend class Engine;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace qp
