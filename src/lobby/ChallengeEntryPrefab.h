#pragma once
// One pending challenge in the buddy menu: the challenger, with their picture, and the accept and
// reject buttons. Accepting asks the game server to take the player into the challenger's room; the
// entry stays until the server's answer redraws the list, and its buttons take no second press
// meanwhile.

#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class ChallengeEntryPrefab : public MonoBehaviour {
 public:
  int from_user_id = 0;
  int to_user_id = 0;
  std::string game_code;
  Ref<Text> challengeRequestName;
  Ref<Image> challengeRequestPic;
  std::vector<Ref<Button>> answerButtons;

  void AcceptChallengeRequest();
  void RejectChallengeRequest();

 private:
  void Answer(const char* status);
};

}  // namespace qp
