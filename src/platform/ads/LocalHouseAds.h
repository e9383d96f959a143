#pragma once
// Both ads services on a desktop, where neither exists: house ads of our own. Banners are strips (or a
// medium rectangle) promoting the game's own screens; videos are a short animated clip of ours, full
// screen, with its countdown. The skippable video can be skipped after a few seconds; the rewarded
// video can be closed at any time, which pays nothing, and once watched to the end it hands back a
// reward token signed by the ads service's key (setting "adsSigningKey"; the development key when
// empty), which the backend checks before it pays:
//
//   reward token = "<token id>.<placement>.<coins>.<viewer's user id>.<unix seconds>.<Ed25519 signature, hex>"
//                  signed text "reward:<token id>:<placement>:<coins>:<user id>:<unix seconds>"
//
// Reachable failures, as the real services have them: a banner or rewarded video of an empty ad unit
// fails to load; the video ads service without a game id is not initialised and fails to show; the
// main service's rewarded video must be loaded again after each showing.

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "platform/ads/AdsServices.h"
#include "platform/signing/ServiceKey.h"

namespace qp {

class HouseAdsScreen;

class LocalHouseAds : public MainAdsService, public VideoAdsService {
 public:
  static constexpr const char* kDevelopmentKeyName = "quillop-local-development-ads-key";
  static constexpr const char* kSkippablePlacement = "video";

  LocalHouseAds(const std::string& signingKey, int rewardCoins);
  ~LocalHouseAds() override;

  // The main ads service.
  void Initialize(const std::string& appId) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  RewardedVideo& RewardBasedVideo() override;

  // The video ads service.
  void Initialize(const std::string& gameId, bool testMode) override;
  void Show(const std::string& placementId, const std::string& accountId, ShowCallback done = {}) override;

  std::string SignRewardToken(const std::string& tokenId, const std::string& placement, int coins,
                              const std::string& accountId, long long unixSeconds) const;
  // The token for a view of `placement` that has just ended; empty without a usable key.
  std::string NewRewardToken(const std::string& placement, const std::string& accountId) const;

  int rewardCoins;
  std::function<long long()> now = [] { return static_cast<long long>(std::time(nullptr)); };

 private:
  class HouseRewardedVideo;
  HouseAdsScreen* Screen();

  std::optional<ServiceKey> key_;
  bool initialized_ = false;
  bool videoServiceReady_ = false;
  std::unique_ptr<HouseRewardedVideo> rewarded_;
  Ref<HouseAdsScreen> screen_;
};

}  // namespace qp
