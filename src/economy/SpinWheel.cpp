#include "economy/SpinWheel.h"

#include <charconv>
#include <random>
#include <string>

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "backend/Database.h"
#include "economy/BonusTimer.h"
#include "economy/RewardPopupManager.h"
#include "economy/VideoAdsManager.h"
#include "engine/Engine.h"
#include "shell/GLog.h"
#include "shell/ShellCalls.h"
#include "shell/SoundManager.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;

namespace {

constexpr float kRestOffset = 15;

float ParseSeconds(const std::string& text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

}  // namespace

SpinWheel::SpinWheel() {
  randomRange = [engine = std::make_shared<std::mt19937>(std::random_device{}())](int min, int max) {
    return std::uniform_int_distribution<int>(min, max)(*engine);
  };
}

void SpinWheel::OnEnable() {
  spinning = false;
  anglePerItem = prize.empty() ? 0 : 360 / static_cast<int>(prize.size());
}

void SpinWheel::SpinButtonClick() {
  // One spin at a time: a second press while the wheel turns would report a second prize.
  if (turning_ || prize.empty()) return;
  shell::ClickSound();
  SetAngle(0);
  spinning = true;
  turning_ = true;
  if (spinButton) spinButton->interactable = false;
}

void SpinWheel::Update() {
  if (!spinning) return;
  randomTime = randomRange(1, 3);
  itemNumber = randomRange(0, static_cast<int>(prize.size()) - 1);
  Debug::Log("The item Number......................" + std::to_string(itemNumber));
  const float maxAngle = static_cast<float>(anglePerItem * itemNumber + randomTime * 360);
  StartCoroutine("SpinTheWheel", SpinTheWheel(static_cast<float>(randomTime * 60), maxAngle));
}

Routine SpinWheel::SpinTheWheel(float length, float maxAngle) {
  spinning = false;
  const float startAngle = Angle();
  const float distance = maxAngle - startAngle;
  std::size_t curve = 0;
  if (!animationCurves.empty()) curve = static_cast<std::size_t>(randomRange(0, static_cast<int>(animationCurves.size()) - 1));
  Debug::Log("Animation Curve No. : " + std::to_string(curve));
  float elapsed = 0;
  while (elapsed < length) {
    const float t = elapsed / length;
    const float eased = animationCurves.empty() ? t : animationCurves[curve](t);
    SetAngle(startAngle + distance * eased + kRestOffset);
    elapsed += 20.0f * static_cast<float>(time().deltaTime);
    co_await NextFrame();
  }
  SetAngle(startAngle + distance + kRestOffset);
  Debug::Log("Prize: " + std::to_string(prize[static_cast<std::size_t>(itemNumber)]));
  if (SoundManager::reference) SoundManager::reference->PlaySFX(ClipSFXGameplay::ReachHome);
  UpdateBonusAPICall();
  if (VideoAdsManager::reference) VideoAdsManager::reference->ShowSkippableVideoAd();
}

void SpinWheel::UpdateBonusAPICall() {
  const int won = prize.empty() ? 0 : prize[static_cast<std::size_t>(itemNumber)];
  shell::ShowLoading();
  Ref<SpinWheel> self(this);
  auto notUpdated = [self](const Response& response) {
    GLog::Log("Failure................" + response.GetText());
    shell::Alert("Bonus Data Not Updated To Server");
    if (self) self->SpinEnded(false);
  };
  api::UpdateBonus(won)
      ->SetOnSuccessDelegate([self, won, notUpdated](Web& web, const Response& response) {
        shell::HideLoading();
        GLog::Log("Success................" + response.GetText());
        if (!api::StoreBonus(Answer::Parse(response.GetText()))) {
          notUpdated(response);
          web.Close();
          return;
        }
        if (self) self->SpinEnded(true);
        if (RewardPopupManager::reference) {
          RewardPopupManager::reference->ShowPopup(RewardPopupManager::RewardPopupType::SPIN_WHEEL, won);
        }
        if (BonusTimer::Instance) {
          BonusTimer::Instance->StartTimer(ParseSeconds(Database::Ensure().GetString(Database::Key::PENDING_TIME)));
        }
        if (self && self->onReported) self->onReported();
        web.Close();
      })
      .SetOnFailureDelegate([notUpdated](Web& web, const Response& response) {
        shell::HideLoading();
        notUpdated(response);
        web.Close();
      })
      .Connect(false);
}

void SpinWheel::SpinEnded(bool reported) {
  turning_ = false;
  if (!spinButton) return;
  spinButton->interactable = true;
  // A reported spin waits for the next period; a failed report leaves the wheel ready.
  if (reported) spinButton->gameObject()->SetActive(false);
}

void SpinWheel::SetAngle(float degrees) { transform()->SetLocalEulerAngles({0, 0, degrees}); }

float SpinWheel::Angle() const { return transform()->localEulerAngles().z; }

}  // namespace qp
