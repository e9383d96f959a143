#pragma once
// The spin wheel of the main menu. The spin button turns the wheel back to 0 degrees; on the next frame
// a segment is drawn (each equally likely) and 1 to 3 extra full turns, and the wheel eases onto that
// segment with one of its curves (3, 6 or 9 seconds); then the prize is reported to the backend
// (UPDATE_BONUS), whose answer holds the new balance and the waiting time until the next spin, and
// the reward popup shows it. The skippable video of the ads plays as the prize is reported.
//
// `prize` lists the segments' coins in the artwork's order; segment i lies `anglePerItem` x i + 15
// degrees clockwise from the pointer at the wheel's rest angle, so it stops under the pointer.

#include <functional>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/ui/Button.h"

namespace qp {

class SpinWheel : public MonoBehaviour {
 public:
  using Curve = std::function<float(float)>;  // 0 -> 0, 1 -> 1

  std::vector<int> prize;
  std::vector<Curve> animationCurves;
  Ref<Button> spinButton;
  bool spinning = false;
  int anglePerItem = 0;
  int randomTime = 0;
  int itemNumber = 0;

  // A uniform whole number from `min` to `max`, both included.
  std::function<int(int min, int max)> randomRange;
  // After a reported spin: the menu shows the waiting time instead of its footer line.
  std::function<void()> onReported;

  SpinWheel();
  void SpinButtonClick();
  void UpdateBonusAPICall();
  bool IsTurning() const { return turning_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  Routine SpinTheWheel(float length, float maxAngle);
  void SpinEnded(bool reported);
  void SetAngle(float degrees);
  float Angle() const;

  bool turning_ = false;
};

}  // namespace qp
