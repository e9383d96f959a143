#include "economy/BonusTimer.h"

#include <algorithm>
#include <string>

#include "economy/TimeLeft.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"

namespace qp {

InstanceField<BonusTimer> BonusTimer::Instance;

void BonusTimer::Awake() { ClaimSingleInstance(Instance, this); }

void BonusTimer::OnDestroy() { ReleaseSingleInstance(Instance, this); }

void BonusTimer::StartTimer(float totalTime) {
  Debug::Log("The total time..............." + std::to_string(totalTime));
  timeLeft = totalTime;
  canStart = true;
}

void BonusTimer::Update() {
  if (!canStart) return;
  if (timeLeft <= 0) {
    canStart = false;
    return;
  }
  timeLeft = std::max(0.0f, timeLeft - static_cast<float>(time().deltaTime));
  if (timerText) timerText->text = economy::FormatTimeLeft(timeLeft);
  if (timeLeft <= 0) canStart = false;
}

}  // namespace qp
