#pragma once
// A small state machine driven by triggers and flags, as panels, labels and the die use it.
//
// A controller lists states and transitions. Each frame, in its Update, the animator takes the first
// transition out of the current state (or out of any state) whose trigger is set; the transition
// consumes the trigger, and the new state is entered with its blend running from 0 to 1 over the
// transition's duration. A trigger that no transition uses stays set until ResetTrigger, so a stale
// trigger fires as soon as a state that listens to it is reached.
//
// The panel controller has the states "Hidden" (initial) and "Shown": "Show" or "Open" slide the panel
// in, "Close" slides it out. The animator moves the panel's RectTransform itself, as an animation clip
// would: shown, it stands where it was laid out; hidden, it waits `hiddenOffset` away (off screen, so
// nothing on it can be touched); `slide()` says how far in it is (0 hidden, 1 shown).

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace qp {

struct AnimatorController {
  struct Transition {
    std::string from;  // empty: from any state other than `to`
    std::string trigger;
    std::string to;
    float duration = 0.25f;
    // Fire when the trigger is set (and consume it unless `keepTrigger`), or when it is clear.
    bool whenCleared = false;
    bool keepTrigger = false;
  };
  std::string name;
  std::string initialState;
  std::vector<std::string> states;
  std::vector<Transition> transitions;
  // Slides the animated object between its place ("Shown") and `Animator::hiddenOffset` ("Hidden").
  bool slides = false;

  static std::shared_ptr<const AnimatorController> Panel();
  // "Idle" and "Blink", entered by the triggers of the same names.
  static std::shared_ptr<const AnimatorController> NameBlink();
  // "Idle" and "Rolling"; "Roll Dice" starts the roll, clearing the trigger lets it settle.
  static std::shared_ptr<const AnimatorController> DiceRoll();
};

class Animator : public MonoBehaviour {
 public:
  explicit Animator(std::shared_ptr<const AnimatorController> controller = AnimatorController::Panel());

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

  const std::string& currentState() const { return state_; }
  // Progress of the blend into the current state, 0 to 1.
  float normalizedTime() const;
  // For the panel controller: 0 fully hidden, 1 fully shown, in between while sliding.
  float slide() const;
  const AnimatorController& controller() const { return *controller_; }
  Vector2 hiddenOffset{0, -1920};
  // Blends run on real frame time rather than game time, so a panel still slides while the game's time
  // stands still (the pause menu of a paused match).
  bool unscaledTime = false;
  // Where the panel stands when shown; taken from its layout when the animator starts.
  void SetShownPosition(Vector2 position) { shownPosition_ = position; layoutTaken_ = true; ApplySlide(); }
  void SetController(std::shared_ptr<const AnimatorController> controller);

 protected:
  void Start() override;
  void Update() override;

 private:
  void ApplySlide();
  Vector2 shownPosition_;
  bool layoutTaken_ = false;
  std::shared_ptr<const AnimatorController> controller_;
  std::set<std::string> triggers_;
  std::string state_;
  std::string previous_;
  float blendTime_ = 0;
  float blendDuration_ = 0;
};

}  // namespace qp
