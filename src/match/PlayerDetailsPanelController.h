#pragma once
// The card with another player's details: name, coins and experience level, and their picture. The
// picture download and the buddy request come with the request layer and the game-server client.

#include <string>

#include "engine/Animator.h"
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

  void ShowPlayerDetailsPanel(const std::string& _pUID, const std::string& _pName, const std::string& _pCoins,
                              const std::string& _pXP, const std::string& _pPicURL);
  void ClosePlayerDetailsPanel();
};

}  // namespace qp
