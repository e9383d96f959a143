/*
 * Computes world-space placement from local values and maintains the parent and child links. World
 * values are not stored: position, rotation and lossyScale walk up the parents on each call, and
 * the world setters convert back to local values through the parent. SetParent moves a transform
 * between its parent's children_ and the engine's roots_, whose order is also the sibling order.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace qp {

Transform* Component::transform() const { return gameObject_->transform(); }
RectTransform* Component::rectTransform() const { return gameObject_->rectTransform(); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refuse a cycle: a transform cannot go under its own descendant.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;
  GameObject& go = *gameObject();
  // Activity and world values are read while the old parent is still linked; after relinking they
  // would be computed through the new one.
  bool wasActive = go.activeInHierarchy();
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  Engine& engine = go.engine();
  auto& roots = engine.roots_;
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    std::erase(roots, &go);
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (go.scene_ != parent_->gameObject()->scene_) {
      // Follows its new parent's scene (kept across loads or not).
      int scene = parent_->gameObject()->scene_;
      go.ForEachInTree([scene](const GameObject& o) { const_cast<GameObject&>(o).scene_ = scene; }, true);
    }
  } else {
    roots.push_back(&go);
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
    // Dividing per axis undoes the parent's scale: world 6 under a parent of 2 gives local 3. A
    // zero parent axis cannot be undone, so the world value is stored instead.
    localScale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                  parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                  parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z};
  }
  engine.OnActivityChanged(go, wasActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const auto& roots = gameObject()->engine().roots_;
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  const auto& list = parent_->children_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  std::erase(list, this);
  // Clamped after the removal, so the highest index is the end of the shortened list: moving A in
  // [A, B, C] to 5 clamps to 2 and gives [B, C, A].
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  // Takes one name per turn: "Panel/Button" finds the child Panel, then Button among its children.
  // The first match at each level is final, so a sibling of the same name is not tried when the
  // rest fails. An empty path returns this transform.
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (child->gameObject()->name() == segment && !child->gameObject()->IsDestroyRequested()) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale;
  // Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled parent the
  // result is only approximate.
  for (const Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
  return s;
}

Quaternion Transform::rotation() const {
  Quaternion r = localRotation;
  for (const Transform* p = parent_; p; p = p->parent_) r = p->localRotation * r;
  return r;
}

void Transform::SetRotation(Quaternion worldRotation) {
  localRotation = parent_ ? parent_->rotation().inverse() * worldRotation : worldRotation;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent_) {
    // Each level scales, then rotates, then translates, going up to the root: with scale 2, no
    // rotation and position (5, 0, 0), local (1, 0, 0) becomes (7, 0, 0).
    p = {p.x * t->localScale.x, p.y * t->localScale.y, p.z * t->localScale.z};
    p = t->localRotation * p + t->localPosition;
  }
  return p;
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes TransformPoint, so the outermost parent comes first, through the recursion, and each
  // level removes translation, rotation and scale in that order. An axis with zero scale is left
  // undivided.
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = localRotation.inverse() * (p - localPosition);
  return {localScale.x != 0 ? p.x / localScale.x : p.x, localScale.y != 0 ? p.y / localScale.y : p.y,
          localScale.z != 0 ? p.z / localScale.z : p.z};
}

void Transform::SetPosition(Vector3 worldPosition) {
  localPosition = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // The offset from the point and the object's own rotation are turned by the same q, so the
  // object keeps the same side towards the point.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 f = (target - position()).normalized();
  if (f.magnitude() < 1e-6f) return;
  Vector3 r = Vector3::Cross(up, f).normalized();
  // An up vector parallel to f makes the cross product vanish, so the x axis stands in. Looking
  // straight up then gives u = (0, 0, -1).
  if (r.magnitude() < 1e-6f) r = {1, 0, 0};
  Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f to a quaternion.
  float m00 = r.x, m11 = u.y, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // In each branch s is four times the quaternion component chosen as divisor. A positive trace
  // selects w, otherwise the largest diagonal entry selects x, y or z, which keeps the divisor
  // away from zero. No rotation gives trace 3, s = 4 and w = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  SetRotation(q);
}

}  // namespace qp
