#include "lobby/BuddyEntryPrefab.h"

#include "lobby/BuddyMenuController.h"

namespace qp {

void BuddyEntryPrefab::ChallengeButtonClick() { BuddyMenuController::ChallengeBuddy(friendID); }

}  // namespace qp
