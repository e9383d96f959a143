#pragma once
// The card with another player's details: name, coins and experience level, and their picture (loaded
// from the player's picture address as the card opens, over the frame's placeholder). During
// an online match it carries the buddy-request button, for any player but the local one: the request
// goes to the game server, and a popup says it went.

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class PlayerDetailsPanelController : public MonoBehaviour {
 public:
  Ref<Image> pProfileImage;
  Ref<Text> pNameText, pCoinsText, pXPText;
  std::string openTrigger = "Open";
  std::string closeTrigger = "Close";
  std::string pName, pUID, pCoins, pXP, pPicURL;
  Ref<Animator> animator;
  Ref<GameObject> buddyRequestButton;

  void ShowPlayerDetailsPanel(const std::string& _pUID, const std::string& _pName, const std::string& _pCoins,
                              const std::string& _pXP, const std::string& _pPicURL);
  void ClosePlayerDetailsPanel();
  void BuddyRequestButton();
};

}  // namespace qp
