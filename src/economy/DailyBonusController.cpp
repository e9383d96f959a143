#include "economy/DailyBonusController.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include "economy/CoinChange.h"
#include "economy/TimeLeft.h"
#include "engine/Engine.h"

namespace qp {

std::uint64_t DailyBonusController::DeviceTicksNow() {
  using namespace std::chrono;
  constexpr std::uint64_t kTicksAtUnixEpoch = 621355968000000000ULL;  // 1970-01-01 counted from year 1
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  return kTicksAtUnixEpoch + static_cast<std::uint64_t>(sinceEpoch + static_cast<long long>(local.tm_gmtoff) * 10'000'000);
}

void DailyBonusController::Awake() {
  if (bonusPopup) bonusPopup->SetActive(false);
  const PlayerPrefs& prefs = engine().prefs();
  if (prefs.HasKey(saveFileName)) {
    const std::string stored = prefs.GetString(saveFileName);
    std::uint64_t ticks = 0;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), ticks);
    if (error == std::errc() && end == stored.data() + stored.size()) lastBonusClaimed = ticks;
  }
  msToWait = static_cast<std::uint64_t>(minutesToReset) * 60000 + static_cast<std::uint64_t>(hoursToReset) * 3600000 +
             static_cast<std::uint64_t>(secondsToReset) * 1000;
}

bool DailyBonusController::CheckBonusReady() {
  // A clock set back before the claim counts as no time passed, not as an enormous wait.
  const std::uint64_t ticks = now();
  const std::uint64_t elapsedMs = ticks > lastBonusClaimed ? (ticks - lastBonusClaimed) / 10000 : 0;
  const double timeLeft =
      (static_cast<double>(msToWait) - static_cast<double>(elapsedMs)) / 1000.0;
  bonusTimerString = economy::FormatTimeLeft(timeLeft);
  if (timerText) timerText->text = bonusTimerString;
  return lastBonusClaimed == 0 || timeLeft < 0;
}

void DailyBonusController::OpenDailyBonusPopup() {
  if (bonusPopup) bonusPopup->SetActive(true);
  if (CheckBonusReady()) {
    ShowReceived();
    return;
  }
  if (bonusRecieveHolder) bonusRecieveHolder->SetActive(false);
  if (bonusNotReadyHolder) bonusNotReadyHolder->SetActive(true);
}

void DailyBonusController::CloseDailyBonusPopup() {
  if (bonusPopup) bonusPopup->SetActive(false);
}

void DailyBonusController::ShowReceived() {
  if (bonusRecieveHolder) bonusRecieveHolder->SetActive(true);
  if (bonusNotReadyHolder) bonusNotReadyHolder->SetActive(false);
  if (coinsText) coinsText->text = std::to_string(bonusCoins);
  ClaimDailyBonus();
}

void DailyBonusController::Update() {
  // Left open on the not-ready face, the popup claims once the period has passed.
  if (!bonusPopup || !bonusPopup->activeSelf() || !bonusNotReadyHolder || !bonusNotReadyHolder->activeSelf()) return;
  if (CheckBonusReady()) ShowReceived();
}

void DailyBonusController::ClaimDailyBonus() {
  lastBonusClaimed = now();
  PlayerPrefs& prefs = engine().prefs();
  prefs.SetString(saveFileName, std::to_string(lastBonusClaimed));
  prefs.Save();
  UpdateUserCoins(std::to_string(bonusCoins));
}

void DailyBonusController::UpdateUserCoins(const std::string& coinAmount) { economy::UpdateUserCoins(coinAmount); }

}  // namespace qp
