#pragma once
// The main ads service's banners and its rewarded video. Banners: the gameplay banner at the bottom
// once the board of any match is set up (gone when the main menu starts), the spin wheel's banner at
// the bottom while the wheel is open, and a medium rectangle in the quit dialog, whose window the menu
// sizes for it. The rewarded video is the free-coins fallback when the video ads service has none: a
// video watched to the end pays `coinReward` through the coin change with the service's reward token.
// The identifiers are settings. One instance (AdmobManager::reference), kept across scene changes.

#include <functional>
#include <memory>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "platform/ads/AdsServices.h"

namespace qp {

class AdmobManager : public MonoBehaviour {
 public:
  static InstanceField<AdmobManager> reference;

  std::string appID;
  std::string gameplayBannerID, wheelspinBannerID, quitBannerID, coinRewardVideoID;
  std::shared_ptr<MainAdsService::BannerView> bannerView, spinWheelBannerView, quitPanelBannerView, centerBannerView;
  MainAdsService::RewardedVideo* coinRewardVideo = nullptr;
  int coinReward = 0;

  AdmobManager();
  void ShowBannerAd();
  void ToggleBannerAdSpinWheel(bool doShow);
  // `sizeQuitPopup(isAdAvailable)`: the menu sizes its quit dialog for the ad, or for none.
  void ToggleBannerAdQuitPanel(bool doShow, std::function<void(bool isAdAvailable)> sizeQuitPopup = {});
  void CloseBannerAd();
  void ShowCoinRewardVideo(int rewardAmt);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  MainAdsService* Service() const;
  std::shared_ptr<MainAdsService::BannerView> NewBanner(const std::string& adUnitId, MainAdsService::AdSize size,
                                                       MainAdsService::AdPosition position, const char* name,
                                                       std::function<void(bool loaded)> after = {});
  void RequestRewardBasedVideo();

  std::string pendingRewardToken_;
};

}  // namespace qp
