#include "match/TimeKeeper.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/SingleInstance.h"
#include "match/GameManager.h"

namespace qp {

InstanceField<TimeKeeper> TimeKeeper::reference;

void TimeKeeper::Awake() { ClaimSingleInstance(reference, this); }

void TimeKeeper::OnDestroy() { ReleaseSingleInstance(reference, this); }

void TimeKeeper::StartTurnTimer(float maxTime) {
  currTurnTime = 0;
  turnTimer = maxTime;
  isTurnTimerRunning = true;
}

void TimeKeeper::StartResponseTimer(float maxTime) {
  currResponseTime = 0;
  responseTimer = maxTime;
  isResponseTimerRunning = true;
}

float TimeKeeper::GetTurnTimeNormalized() const {
  if (turnTimer <= 0) return 0;
  return std::clamp(currTurnTime / turnTimer, 0.0f, 1.0f);
}

void TimeKeeper::Update() {
  const auto dt = static_cast<float>(time().deltaTime);
  // The turn first, then the response, as each callback may start the other timer.
  if (isTurnTimerRunning) {
    currTurnTime += dt;
    if (currTurnTime >= turnTimer) {
      isTurnTimerRunning = false;
      if (GameManager::reference) GameManager::reference->TurnTimeEnded();
    }
  }
  if (isResponseTimerRunning) {
    currResponseTime += dt;
    if (currResponseTime < responseTimer && currResponseTime >= responseTimer / 2) {
      if (GameManager::reference) GameManager::reference->ResponseTimeHalfed();
    } else if (currResponseTime >= responseTimer) {
      isResponseTimerRunning = false;
      Debug::Log("Timekeeper->Response Time Has Ended");
      if (GameManager::reference) GameManager::reference->ResponseTimeEnded();
    }
  }
}

}  // namespace qp
