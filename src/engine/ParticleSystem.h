#pragma once
// A burst of particles: its settings and whether it is playing. The engine only keeps time; a renderer
// draws the particles from `elapsed()` and the settings.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace qp {

class ParticleSystem : public MonoBehaviour {
 public:
  float duration = 0.8f;
  bool loop = false;
  int count = 24;            // particles per burst
  float startSpeed = 2.0f;   // world units per second
  float startSize = 0.15f;
  Color startColor = Color::white();
  unsigned seed = 1;         // the same seed draws the same burst

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float elapsed() const { return elapsed_; }
  int playCount() const { return plays_; }

 protected:
  void Update() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0;
  int plays_ = 0;
};

}  // namespace qp
