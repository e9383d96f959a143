#pragma once
// The video ads service: the skippable video after every spin of the wheel, and the rewarded video
// behind the main menu's free-coins button. A rewarded video watched to the end shows the reward popup
// and pays `coinReward` through the coin change with the service's reward token; one skipped or
// closed early pays nothing; one the service cannot show falls back to the main ads service. One
// instance (VideoAdsManager::reference), kept across scene changes.

#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

class VideoAdsManager : public MonoBehaviour {
 public:
  static InstanceField<VideoAdsManager> reference;

  std::string gameId;
  bool testMode = true;
  std::string normalVideoID = "video";
  std::string rewardedVideoID = "rewardedVideo";
  int coinReward = 100;

  void ShowSkippableVideoAd();
  void ShowRewardedVideoAd();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace qp
