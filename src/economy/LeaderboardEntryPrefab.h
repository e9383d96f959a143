#pragma once
// One row of the weekly leaderboard: the rank with a gold, silver or bronze crown for the first three,
// the player's name and picture, and the rank's reward ("Rs " and 110 - 10 x rank: 100 for the first,
// 10 for the tenth; no amount below the tenth).

#include <memory>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class LeaderboardEntryPrefab : public MonoBehaviour {
 public:
  Ref<Text> rankText;
  Ref<Text> profileNameText;
  Ref<Text> rewardText;
  Ref<Image> profilePicImage;
  std::shared_ptr<Sprite> defaultProfilePic;
  Ref<Image> crownImage;
  std::shared_ptr<Sprite> crownGold, crownSilver, crownBronze;

  void SetData(int rank, const std::string& profileName, bool showDefaultImage);
  std::string GetRewardAmount() const;
  Ref<Image> GetProfileImage() const { return profilePicImage; }
};

}  // namespace qp
