#pragma once
// One social friend who plays, in the buddy menu's "Facebook Friends" tab: name, picture and level,
// and the button that challenges the friend into a private room, as a buddy's does.

#include <functional>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class FBFriendEntry : public MonoBehaviour {
 public:
  Ref<Text> facebookFriendsName;
  Ref<Image> facebookFriendsPic;
  Ref<Text> facebookFriendsLevelNumber;
  std::string friendID;  // the friend's user ID with the backend
  std::string facebookFriendsPicName;
  std::function<void()> challengeButtonClick;

  void ChallengeButtonClick();
};

}  // namespace qp
