#include "lobby/FBFriendEntry.h"

#include "lobby/BuddyMenuController.h"

namespace qp {

void FBFriendEntry::ChallengeButtonClick() { BuddyMenuController::ChallengeBuddy(friendID); }

}  // namespace qp
