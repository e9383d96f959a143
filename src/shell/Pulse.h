#pragma once
// A look that moves with the game's time, for what must visibly live on a waiting screen: a blinking
// name, the result's emblem, the rings of the tokens a player may move. Each period the object swells
// by `swell` (a fraction of its size) and back, sways by `swayDegrees` either way, and its graphic's
// colour goes from `restColor` to `pulseColor` and back. With an animator and a state given, it moves
// only while the animator is in that state (a name's "Blink"), and stands at rest otherwise. It swells
// and sways about its centre, wherever its pivot was. Game time: a paused match holds it still.

#include <string>

#include "engine/Animator.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Graphic.h"

namespace qp {

class Pulse : public MonoBehaviour {
 public:
  float period = 1.0f;  // seconds
  float swell = 0;
  float swayDegrees = 0;
  Ref<Graphic> graphic;  // tinted when set
  Color restColor = Color::white();
  Color pulseColor = Color::white();
  Ref<Animator> gate;
  std::string gateState;

  // How far into the swing it is: 0 at rest, 1 at the height of the pulse.
  float Amount() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Apply(float amount);
  float phase_ = 0;
};

}  // namespace qp
