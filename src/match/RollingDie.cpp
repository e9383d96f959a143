/*
 * Derives turn and size from the time since the die was enabled, while a second timer decides when
 * to swap the face. Disabling restores the neutral rotation and scale, so the die comes to rest
 * upright.
 */
#include "match/RollingDie.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace qp {

void RollingDie::OnEnable() {
  elapsed_ = 0;
  sinceFace_ = 0;
}

void RollingDie::Update() {
  const auto dt = static_cast<float>(time().deltaTime);
  elapsed_ += dt;
  sinceFace_ += dt;
  transform()->localRotation = Quaternion::Euler(0, 0, -turnSpeed * elapsed_);
  const float bob = 1.0f + 0.12f * std::sin(elapsed_ * 25.0f);
  transform()->localScale = {bob, bob, 1};
  if (sinceFace_ >= faceInterval && image) {
    sinceFace_ = 0;
    // The step is 1 to 4, never a multiple of 6: face 5 with step 3 goes to 2.
    face_ = (face_ + 1 + static_cast<int>(elapsed_ * 97.0f) % 4) % 6;  // jumps about, never the same face twice
    if (faces[static_cast<std::size_t>(face_)]) image->sprite = faces[static_cast<std::size_t>(face_)];
  }
}

void RollingDie::OnDisable() {
  transform()->localRotation = Quaternion::identity();
  transform()->localScale = Vector3::one();
}

}  // namespace qp
