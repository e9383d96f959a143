/*
 * Keeps the details it is given, copies name, coins and experience into the labels that are set,
 * and opens or closes the card through animator triggers.
 */
#include "match/PlayerDetailsPanelController.h"

namespace qp {

void PlayerDetailsPanelController::ShowPlayerDetailsPanel(const std::string& _pUID, const std::string& _pName,
                                                          const std::string& _pCoins, const std::string& _pXP,
                                                          const std::string& _pPicURL) {
  pUID = _pUID;
  pName = _pName;
  pCoins = _pCoins;
  pXP = _pXP;
  pPicURL = _pPicURL;
  // Filled before the trigger fires, so the card opens with the new texts.
  if (pNameText) pNameText->text = pName;
  if (pCoinsText) pCoinsText->text = pCoins;
  if (pXPText) pXPText->text = pXP;
  if (animator) animator->SetTrigger(openTrigger);
}

void PlayerDetailsPanelController::ClosePlayerDetailsPanel() {
  if (animator) animator->SetTrigger(closeTrigger);
}

}  // namespace qp
