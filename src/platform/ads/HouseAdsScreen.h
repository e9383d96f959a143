#pragma once
// What the house ads put on screen, on canvases of their own above the game, kept across scene
// changes: the banners, and the full-screen clip of the videos (a token race around a ring, a
// rolling die and three lines of text) with its countdown, its skip or close button and a progress
// bar.
//
// Object paths: AdsCanvas/Banner<n> (a banner); VideoCanvas/Video/ CountdownPill/Countdown, CloseButton,
// SkipButton, Earned, Progress/Fill.

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/ads/AdsServices.h"

namespace qp {

class HouseAdsScreen : public MonoBehaviour {
 public:
  static constexpr float kRewardedSeconds = 15;
  static constexpr float kSkippableSeconds = 8;
  static constexpr float kSkipAfterSeconds = 5;

  // A banner of the next house ad, hidden until shown.
  GameObject* MakeBanner(MainAdsService::AdSize size, MainAdsService::AdPosition position);
  // Calls `action` after `seconds` of game time, unless this screen is gone by then.
  void Later(double seconds, std::function<void()> action);
  // Plays the clip; `done(finished)` when it is closed: finished when it ran to its end.
  void PlayVideo(bool rewarded, int rewardCoins, std::function<void(bool finished)> done);
  bool IsPlaying() const { return playing_; }

  static HouseAdsScreen* Build();

 protected:
  void Update() override;

 private:
  void BuildVideo();
  void CloseVideo();

  Ref<GameObject> video_;
  Ref<Text> countdown_, headline_, tagline_, die_, earned_;
  Ref<Button> closeButton_, skipButton_;
  Ref<Image> progress_;
  std::vector<Ref<RectTransform>> tokens_;
  Ref<GameObject> videoCanvas_;
  std::function<void(bool)> done_;
  bool playing_ = false;
  bool rewarded_ = false;
  int rewardCoins_ = 0;
  float length_ = 0;
  float elapsed_ = 0;
  int banners_ = 0;
};

}  // namespace qp
