#include "economy/VideoAdsManager.h"

#include "backend/Database.h"
#include "economy/AdmobManager.h"
#include "economy/CoinChange.h"
#include "economy/RewardPopupManager.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "platform/ads/AdsServices.h"

namespace qp {

InstanceField<VideoAdsManager> VideoAdsManager::reference;

using ShowResult = VideoAdsService::ShowResult;

void VideoAdsManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
}

void VideoAdsManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void VideoAdsManager::Start() {
  if (auto* service = engine().services().Get<VideoAdsService>()) service->Initialize(gameId, testMode);
}

void VideoAdsManager::ShowSkippableVideoAd() {
  if (auto* service = engine().services().Get<VideoAdsService>()) {
    service->Show(normalVideoID, Database::Ensure().GetString(Database::Key::USER_ID));
  }
}

void VideoAdsManager::ShowRewardedVideoAd() {
  auto* service = engine().services().Get<VideoAdsService>();
  Ref<VideoAdsManager> self(this);
  auto result = [self](ShowResult shown, const std::string& rewardToken) {
    if (!self) return;
    switch (shown) {
      case ShowResult::Finished:
        Debug::Log("Video completed - Offer a reward to the player");
        if (RewardPopupManager::reference) {
          RewardPopupManager::reference->ShowPopup(RewardPopupManager::RewardPopupType::VIDEO_AD, self->coinReward);
        }
        economy::UpdateUserCoins(std::to_string(self->coinReward), api::CreditProof{api::kRewardTokenField, rewardToken});
        break;
      case ShowResult::Skipped:
        Debug::LogWarning("Video was skipped - Do NOT reward the player");
        break;
      case ShowResult::Failed:
        Debug::LogError("Video failed to show, requesting ad from Admob");
        if (AdmobManager::reference) AdmobManager::reference->ShowCoinRewardVideo(self->coinReward);
        break;
    }
  };
  if (!service) {
    result(ShowResult::Failed, {});
    return;
  }
  service->Show(rewardedVideoID, Database::Ensure().GetString(Database::Key::USER_ID), result);
}

}  // namespace qp
