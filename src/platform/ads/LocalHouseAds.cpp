#include "platform/ads/LocalHouseAds.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "platform/ads/HouseAdsScreen.h"

namespace qp {

namespace {

constexpr double kLoadSeconds = 0.3;  // an ad arrives a moment after it is asked for

}  // namespace

// A banner of the house ads: made when loaded, shown and hidden on the ads canvas.
class HouseBanner : public MainAdsService::BannerView {
 public:
  HouseBanner(std::function<HouseAdsScreen*()> screen, std::string adUnitId, MainAdsService::AdSize size,
              MainAdsService::AdPosition position)
      : screen_(std::move(screen)), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}
  ~HouseBanner() override { Destroy(); }

  void LoadAd() override {
    HouseAdsScreen* screen = screen_();
    if (!screen || destroyed_) return;
    auto alive = alive_;
    screen->Later(kLoadSeconds, [this, alive] {
      if (!*alive || destroyed_) return;
      if (adUnitId_.empty()) {
        if (onAdFailedToLoad) onAdFailedToLoad("Invalid ad unit id");
        return;
      }
      HouseAdsScreen* s = screen_();
      if (!object_ && s) object_ = s->MakeBanner(size_, position_);
      if (object_) object_->SetActive(wanted_);
      if (onAdLoaded) onAdLoaded();
    });
  }
  void Show() override {
    wanted_ = true;
    if (object_) object_->SetActive(true);
  }
  void Hide() override {
    wanted_ = false;
    if (object_) object_->SetActive(false);
  }
  void Destroy() override {
    destroyed_ = true;
    *alive_ = false;
    if (object_) {
      if (Engine* engine = Engine::Current()) engine->Destroy(object_.get());
      object_ = nullptr;
    }
  }

 private:
  std::function<HouseAdsScreen*()> screen_;
  std::string adUnitId_;
  MainAdsService::AdSize size_;
  MainAdsService::AdPosition position_;
  Ref<GameObject> object_;
  bool wanted_ = false;
  bool destroyed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The main service's rewarded video: loaded for an ad unit, shown once, loaded again for the next.
class LocalHouseAds::HouseRewardedVideo : public MainAdsService::RewardedVideo {
 public:
  explicit HouseRewardedVideo(LocalHouseAds& ads) : ads_(ads) {}

  void LoadAd(const std::string& adUnitId) override {
    HouseAdsScreen* screen = ads_.Screen();
    if (!screen) return;
    screen->Later(kLoadSeconds, [this, adUnitId] {
      if (adUnitId.empty() || !ads_.initialized_) {
        if (onAdFailedToLoad) onAdFailedToLoad(adUnitId.empty() ? "Invalid ad unit id" : "The ads service is not initialised");
        return;
      }
      loaded_ = true;
      if (onAdLoaded) onAdLoaded();
    });
  }
  bool IsLoaded() const override { return loaded_; }
  // The placement its reward tokens name (an ad unit id may hold characters a token may not).
  static constexpr const char* kPlacement = "rewarded";
  void Show(const std::string& accountId) override {
    HouseAdsScreen* screen = ads_.Screen();
    if (!loaded_ || !screen) return;
    loaded_ = false;
    screen->PlayVideo(true, ads_.rewardCoins, [this, accountId](bool finished) {
      if (finished && onAdRewarded) onAdRewarded({"coins", ads_.rewardCoins, ads_.NewRewardToken(kPlacement, accountId)});
      if (onAdClosed) onAdClosed();
    });
  }

 private:
  LocalHouseAds& ads_;
  bool loaded_ = false;
};

LocalHouseAds::LocalHouseAds(const std::string& signingKey, int coins)
    : rewardCoins(coins),
      key_(ServiceKey::FromSetting(signingKey, kDevelopmentKeyName)),
      rewarded_(std::make_unique<HouseRewardedVideo>(*this)) {}

LocalHouseAds::~LocalHouseAds() = default;

HouseAdsScreen* LocalHouseAds::Screen() {
  if (!screen_) screen_ = HouseAdsScreen::Build();
  return screen_.get();
}

void LocalHouseAds::Initialize(const std::string& appId) {
  initialized_ = !appId.empty();
  if (!initialized_) Debug::LogWarning("LocalHouseAds -> Initialize -> No application id for the main ads service");
}

std::shared_ptr<MainAdsService::BannerView> LocalHouseAds::CreateBanner(const std::string& adUnitId, AdSize size,
                                                                        AdPosition position) {
  return std::make_shared<HouseBanner>([this] { return Screen(); }, initialized_ ? adUnitId : std::string(), size,
                                       position);
}

MainAdsService::RewardedVideo& LocalHouseAds::RewardBasedVideo() { return *rewarded_; }

void LocalHouseAds::Initialize(const std::string& gameId, bool testMode) {
  (void)testMode;  // house ads are always test ads
  videoServiceReady_ = !gameId.empty();
}

void LocalHouseAds::Show(const std::string& placementId, const std::string& accountId, ShowCallback done) {
  HouseAdsScreen* screen = Screen();
  if (!videoServiceReady_ || !screen || screen->IsPlaying()) {
    if (done) screen ? screen->Later(0, [done] { done(ShowResult::Failed, {}); }) : done(ShowResult::Failed, {});
    return;
  }
  const bool rewarded = placementId != kSkippablePlacement;
  screen->PlayVideo(rewarded, rewardCoins, [this, done, rewarded, placementId, accountId](bool finished) {
    if (!done) return;
    if (!finished) {
      done(ShowResult::Skipped, {});
      return;
    }
    done(ShowResult::Finished, rewarded ? NewRewardToken(placementId, accountId) : std::string());
  });
}

std::string LocalHouseAds::SignRewardToken(const std::string& tokenId, const std::string& placement, int coins,
                                           const std::string& accountId, long long unixSeconds) const {
  if (!key_) return {};
  const std::string values[] = {tokenId, placement, std::to_string(coins), accountId, std::to_string(unixSeconds)};
  std::string signedText = "reward", token;
  for (const std::string& value : values) {
    signedText += ":" + value;
    token += value + ".";
  }
  return token + key_->SignHex(signedText);
}

std::string LocalHouseAds::NewRewardToken(const std::string& placement, const std::string& accountId) const {
  return SignRewardToken(ServiceKey::RandomId(), placement, rewardCoins, accountId, now());
}

}  // namespace qp
