#include "match/PlayerDetailsPanelController.h"

#include "backend/Database.h"
#include "backend/PictureDownload.h"
#include "match/GameManager.h"
#include "online/SocketManager.h"
#include "shell/ShellCalls.h"

namespace qp {

void PlayerDetailsPanelController::ShowPlayerDetailsPanel(const std::string& _pUID, const std::string& _pName,
                                                          const std::string& _pCoins, const std::string& _pXP,
                                                          const std::string& _pPicURL) {
  pUID = _pUID;
  pName = _pName;
  pCoins = _pCoins;
  pXP = _pXP;
  pPicURL = _pPicURL;
  if (pNameText) pNameText->text = pName;
  if (pCoinsText) pCoinsText->text = pCoins;
  if (pXPText) pXPText->text = pXP;
  if (pProfileImage) {
    // Not the last player's picture while this one's loads; without a URL the frame's placeholder shows.
    pProfileImage->sprite = nullptr;
    pProfileImage->color = Color::clear();
    if (!pPicURL.empty()) api::LoadPicture(pProfileImage, pPicURL);
  }
  if (buddyRequestButton) {
    const bool online = GameManager::reference && GameManager::reference->IsOnline();
    buddyRequestButton->SetActive(online && !pUID.empty() &&
                                  pUID != Database::Ensure().GetString(Database::Key::USER_ID));
  }
  if (animator) animator->SetTrigger(openTrigger);
}

void PlayerDetailsPanelController::ClosePlayerDetailsPanel() {
  if (animator) animator->SetTrigger(closeTrigger);
}

void PlayerDetailsPanelController::BuddyRequestButton() {
  if (SocketManager::Instance) SocketManager::Instance->RequestBuddyEmit(pUID);
  shell::Alert("Buddy request sent to " + pName + " !");
}

}  // namespace qp
