/*
 * Advances a burst's elapsed time each Update while it plays.
 */
#include "engine/ParticleSystem.h"

#include "engine/Time.h"

namespace qp {

void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0;
  ++plays_;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Update() {
  if (!playing_) return;
  elapsed_ += static_cast<float>(time().deltaTime);
  if (elapsed_ >= duration) {
    if (loop) {
      // Carries the excess over: 0.85 with a duration of 0.8 continues at 0.05.
      elapsed_ -= duration;
    } else {
      playing_ = false;
    }
  }
}

}  // namespace qp
