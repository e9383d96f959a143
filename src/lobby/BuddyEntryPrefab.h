#pragma once
// One buddy in the buddy menu's list: name, picture and level, and the button that challenges the
// buddy into a private room of the player's (BuddyMenuController::ChallengeBuddy).

#include <functional>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class BuddyEntryPrefab : public MonoBehaviour {
 public:
  Ref<Text> buddieName;
  Ref<Image> buddiePic;
  Ref<Text> buddieLevelNumber;
  std::function<void()> challengeButtonClick;  // a hook of the row's own; the button calls ChallengeButtonClick
  std::string friendID;

  void ChallengeButtonClick();
};

}  // namespace qp
