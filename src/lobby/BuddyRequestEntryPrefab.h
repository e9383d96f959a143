#pragma once
// One pending buddy request in the buddy menu: who asks, with their picture, and the accept and reject
// buttons. The answer goes to the game server; the entry stays until the server's answer redraws the
// list, and its buttons take no second press meanwhile.

#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class BuddyRequestEntryPrefab : public MonoBehaviour {
 public:
  std::string buddieRequestPicName;
  int from_user_id = 0;
  int to_user_id = 0;
  Ref<Text> buddieRequestName;
  Ref<Image> buddieRequestPic;
  std::vector<Ref<Button>> answerButtons;

  void AcceptBuddyRequest();
  void RejectBuddyRequest();

 private:
  void Answer(const char* status);
};

}  // namespace qp
