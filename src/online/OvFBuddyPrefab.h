#pragma once
// One buddy (or social friend who plays) in the private room's invitation list: name, picture and
// level, and the challenge button that invites them into this room. The button says "INVITED" once
// pressed, so the player sees the invitation went; the server tells the buddy.

#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class OvFBuddyPrefab : public MonoBehaviour {
 public:
  Ref<Text> buddieName;
  Ref<Image> buddiePic;
  Ref<Text> buddieLevelNumber;
  std::string friend_id;
  std::string roomCode;
  Ref<Button> challengeButton;

  void ChallengeButtonClick();
  void SetFriendID(const std::string& id) { friend_id = id; }
  void SetRoomCode(const std::string& code) { roomCode = code; }
};

}  // namespace qp
