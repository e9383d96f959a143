#pragma once
// The spin wheel's waiting time: started from the backend's "pending_time" when the main menu fetches
// it and after every spin, it counts down with the game's time and shows "HH : MM : SS" until it
// reaches 0. One instance (BonusTimer::Instance), living with the main menu.

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Text.h"

namespace qp {

class BonusTimer : public MonoBehaviour {
 public:
  static InstanceField<BonusTimer> Instance;

  float timeLeft = 0;
  Ref<Text> timerText;
  bool canStart = false;

  void StartTimer(float totalTime);
  void StopTimer() { canStart = false; }
  float GetTimeLeft() const { return timeLeft; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace qp
