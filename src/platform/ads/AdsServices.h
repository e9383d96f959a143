#pragma once
// The two ads services the game shows ads from. The main ads service serves banners and a rewarded
// video; the video ads service serves full-screen video placements, skippable or rewarded. A rewarded
// video watched to the end comes with the service's signed reward token, which the backend checks
// before it pays the reward. Every answer arrives later, on the main thread.

#include <functional>
#include <memory>
#include <string>

namespace qp {

class MainAdsService {
 public:
  enum class AdSize { Banner, MediumRectangle };
  enum class AdPosition { Bottom, Center };

  class BannerView {
   public:
    virtual ~BannerView() = default;
    virtual void LoadAd() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
  };

  struct Reward {
    std::string type;
    int amount = 0;
    std::string token;  // the signed proof of the view, for the backend
  };
  class RewardedVideo {
   public:
    virtual ~RewardedVideo() = default;
    virtual void LoadAd(const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    // `accountId` names the viewer in the reward token.
    virtual void Show(const std::string& accountId) = 0;
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void(const Reward&)> onAdRewarded;
    std::function<void()> onAdClosed;
  };

  virtual ~MainAdsService() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  virtual RewardedVideo& RewardBasedVideo() = 0;
};

class VideoAdsService {
 public:
  enum class ShowResult { Failed, Skipped, Finished };
  // `rewardToken` is set for a rewarded placement that finished.
  using ShowCallback = std::function<void(ShowResult result, const std::string& rewardToken)>;

  virtual ~VideoAdsService() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual void Show(const std::string& placementId, const std::string& accountId, ShowCallback done = {}) = 0;
};

}  // namespace qp
