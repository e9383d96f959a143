#pragma once
// The two countdowns of an online match. The turn timer limits how long the seat to play may take to
// roll; the response timer limits how long this device waits for the game server's answer to what it
// sent (or for another player to act). When they run out the match state machine reacts: an automatic
// roll, a "Poor Connection" warning from half of a wait on, the connection-lost panel at its end.
// Offline matches never start either. One per gameplay scene.

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

class TimeKeeper : public MonoBehaviour {
 public:
  static InstanceField<TimeKeeper> reference;

  float currTurnTime = 0;
  float turnTimer = 0;
  bool isTurnTimerRunning = false;
  float currResponseTime = 0;
  float responseTimer = 0;
  bool isResponseTimerRunning = false;

  void StartTurnTimer(float maxTime);
  void StopTurnTimer() { isTurnTimerRunning = false; }
  void StartResponseTimer(float maxTime);
  void StopResponseTimer() { isResponseTimerRunning = false; }
  void ResetTurnTimer() { currTurnTime = turnTimer = 0; }
  void ResetResponseTimer() { currResponseTime = responseTimer = 0; }
  // Elapsed share of the turn time, 0 at the start of a turn, 1 at its end (0 without a limit).
  float GetTurnTimeNormalized() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace qp
