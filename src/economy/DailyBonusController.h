#pragma once
// The daily bonus of the main menu: 200 coins every 24 hours. The bonus button opens the popup; when
// the bonus is due, the popup shows the coins received and claims them at once (the claim time is
// saved under "DailyBonusTimer" before the coins are asked for), otherwise it shows the time left and,
// left open, claims as soon as the period has passed. Whether the bonus is due depends only on the
// device's clock (in ticks of 100 ns of local time) and that preference.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace qp {

class DailyBonusController : public MonoBehaviour {
 public:
  int bonusCoins = 200;
  int hoursToReset = 24;
  int minutesToReset = 0;
  int secondsToReset = 0;
  Ref<GameObject> bonusPopup;
  Ref<GameObject> bonusRecieveHolder;
  Ref<GameObject> bonusNotReadyHolder;
  Ref<Text> coinsText;
  Ref<Text> timerText;
  std::string saveFileName = "DailyBonusTimer";
  std::uint64_t lastBonusClaimed = 0;
  std::uint64_t msToWait = 0;
  std::string bonusTimerString;

  // The device's clock: ticks of 100 ns since 1 January of year 1, local time.
  std::function<std::uint64_t()> now = DeviceTicksNow;
  static std::uint64_t DeviceTicksNow();

  void OpenDailyBonusPopup();
  void CloseDailyBonusPopup();
  // Writes the time left into `timerText`; true when the bonus is due.
  bool CheckBonusReady();
  void ClaimDailyBonus();
  void UpdateUserCoins(const std::string& coinAmount);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ShowReceived();
};

}  // namespace qp
