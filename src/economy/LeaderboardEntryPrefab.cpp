#include "economy/LeaderboardEntryPrefab.h"

#include <charconv>

#include "engine/GameObject.h"

namespace qp {

void LeaderboardEntryPrefab::SetData(int rank, const std::string& profileName, bool showDefaultImage) {
  if (showDefaultImage && profilePicImage) {
    profilePicImage->sprite = defaultProfilePic;
    profilePicImage->color = Color::white();
  }
  if (rankText) rankText->text = std::to_string(rank);
  if (profileNameText) profileNameText->text = profileName;
  if (rewardText) rewardText->text = GetRewardAmount();
  if (!crownImage) return;
  const std::shared_ptr<Sprite> crowns[] = {crownGold, crownSilver, crownBronze};
  const bool crowned = rank >= 1 && rank <= 3;
  crownImage->gameObject()->SetActive(crowned);
  if (crowned) crownImage->sprite = crowns[rank - 1];
}

std::string LeaderboardEntryPrefab::GetRewardAmount() const {
  int rank = 0;
  const std::string text = rankText ? rankText->text : std::string();
  std::from_chars(text.data(), text.data() + text.size(), rank);
  // The weekly prizes go to the first ten; a later rank wins nothing, so it shows no amount.
  const int amount = 110 - 10 * rank;
  return amount > 0 ? "Rs " + std::to_string(amount) : std::string();
}

}  // namespace qp
