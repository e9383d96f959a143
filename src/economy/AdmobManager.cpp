#include "economy/AdmobManager.h"

#include "backend/Database.h"
#include "economy/CoinChange.h"
#include "economy/RewardPopupManager.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "match/GameManager.h"
#include "shell/ShellCalls.h"

namespace qp {

InstanceField<AdmobManager> AdmobManager::reference;

using AdSize = MainAdsService::AdSize;
using AdPosition = MainAdsService::AdPosition;

AdmobManager::AdmobManager() {
  RegisterInvokable("PayRewardedVideo", [this] {
    if (RewardPopupManager::reference) {
      RewardPopupManager::reference->ShowPopup(RewardPopupManager::RewardPopupType::VIDEO_AD, coinReward);
    }
    economy::UpdateUserCoins(std::to_string(coinReward), api::CreditProof{api::kRewardTokenField, pendingRewardToken_});
    pendingRewardToken_.clear();
  });
  RegisterInvokable("RequestRewardBasedVideo", [this] { RequestRewardBasedVideo(); });
}

void AdmobManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
}

void AdmobManager::OnDestroy() {
  ReleaseSingleInstance(reference, this);
  if (coinRewardVideo) {
    coinRewardVideo->onAdLoaded = nullptr;
    coinRewardVideo->onAdFailedToLoad = nullptr;
    coinRewardVideo->onAdRewarded = nullptr;
    coinRewardVideo->onAdClosed = nullptr;
  }
}

MainAdsService* AdmobManager::Service() const { return engine().services().Get<MainAdsService>(); }

void AdmobManager::Start() {
  // Every match shows the gameplay banner once its board is set up.
  Ref<AdmobManager> self(this);
  if (GameManager::reference) GameManager::reference->onBoardReady.AddListener([self] {
    if (self) self->ShowBannerAd();
  });
  MainAdsService* service = Service();
  if (!service) return;
  service->Initialize(appID);
  coinRewardVideo = &service->RewardBasedVideo();
  coinRewardVideo->onAdLoaded = [] { Debug::Log("Admob Rewarded Video Ad loaded SUCCESSFULLY"); };
  coinRewardVideo->onAdFailedToLoad = [](const std::string& message) {
    Debug::Log("Admob Rewarded Video Ad load FAILED - " + message);
  };
  coinRewardVideo->onAdRewarded = [self](const MainAdsService::Reward& reward) {
    if (!self) return;
    Debug::Log("Admob Rewarded Video Ad completed, rewarding player");
    self->pendingRewardToken_ = reward.token;
    self->Invoke("PayRewardedVideo", 0.1);
  };
  coinRewardVideo->onAdClosed = [self] {
    if (!self) return;
    Debug::Log("Admob Rewarded Video Ad closed, requesting and loading new rewarded video ad");
    self->Invoke("RequestRewardBasedVideo", 1.0);
  };
  RequestRewardBasedVideo();
}

void AdmobManager::RequestRewardBasedVideo() {
  if (coinRewardVideo) coinRewardVideo->LoadAd(coinRewardVideoID);
}

std::shared_ptr<MainAdsService::BannerView> AdmobManager::NewBanner(const std::string& adUnitId, AdSize size,
                                                                   AdPosition position, const char* name,
                                                                   std::function<void(bool)> after) {
  MainAdsService* service = Service();
  if (!service) return nullptr;
  std::shared_ptr<MainAdsService::BannerView> banner = service->CreateBanner(adUnitId, size, position);
  std::weak_ptr<MainAdsService::BannerView> weak = banner;
  const std::string label = name;
  banner->onAdLoaded = [weak, label, after] {
    Debug::Log(label + " Banner Ad Load Successfull");
    if (after) after(true);
    if (auto b = weak.lock()) b->Show();
  };
  banner->onAdFailedToLoad = [weak, label, after](const std::string& message) {
    Debug::Log(label + " Banner Ad Load Fail - " + message);
    if (auto b = weak.lock()) b->Destroy();
    if (after) after(false);
  };
  banner->LoadAd();
  banner->Show();
  return banner;
}

void AdmobManager::ShowBannerAd() {
  if (bannerView) bannerView->Destroy();
  bannerView = NewBanner(gameplayBannerID, AdSize::Banner, AdPosition::Bottom, "Gameplay");
}

void AdmobManager::ToggleBannerAdSpinWheel(bool doShow) {
  if (!doShow) {
    Debug::Log("Hiding spinWheelBannerView");
    if (spinWheelBannerView) spinWheelBannerView->Hide();
    return;
  }
  Debug::Log("Showing spinWheelBannerView");
  // Each switch-on makes a fresh banner; the one before it goes.
  if (spinWheelBannerView) spinWheelBannerView->Destroy();
  spinWheelBannerView = NewBanner(wheelspinBannerID, AdSize::Banner, AdPosition::Bottom, "Spin Wheel");
}

void AdmobManager::ToggleBannerAdQuitPanel(bool doShow, std::function<void(bool)> sizeQuitPopup) {
  if (!doShow) {
    Debug::Log("Hiding quitPanelBannerView");
    if (quitPanelBannerView) quitPanelBannerView->Hide();
    return;
  }
  Debug::Log("Showing quitPanelBannerView");
  if (quitPanelBannerView) quitPanelBannerView->Destroy();
  quitPanelBannerView = NewBanner(quitBannerID, AdSize::MediumRectangle, AdPosition::Center, "Quit Panel",
                                  std::move(sizeQuitPopup));
}

void AdmobManager::CloseBannerAd() {
  for (auto* banner : {&bannerView, &spinWheelBannerView, &quitPanelBannerView, &centerBannerView}) {
    if (*banner) (*banner)->Destroy();
    banner->reset();
  }
}

void AdmobManager::ShowCoinRewardVideo(int rewardAmt) {
  if (!coinRewardVideo || !coinRewardVideo->IsLoaded()) {
    shell::Alert("Sorry, no Ads available.");
    return;
  }
  coinReward = rewardAmt;
  coinRewardVideo->Show(Database::Ensure().GetString(Database::Key::USER_ID));
}

}  // namespace qp
