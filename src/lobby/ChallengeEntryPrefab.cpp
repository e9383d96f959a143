#include "lobby/ChallengeEntryPrefab.h"

#include "online/RequestBanners.h"
#include "online/SocketManager.h"
#include "shell/ShellCalls.h"

namespace qp {

void ChallengeEntryPrefab::AcceptChallengeRequest() { Answer("A"); }

void ChallengeEntryPrefab::RejectChallengeRequest() { Answer("C"); }

void ChallengeEntryPrefab::Answer(const char* status) {
  shell::ClickSound();
  for (const Ref<Button>& button : answerButtons) {
    if (button) button->interactable = false;
  }
  if (SocketManager::Instance) {
    SocketManager::Instance->AcceptChallengeRequestEmit(std::to_string(from_user_id), std::to_string(to_user_id),
                                                        status, game_code);
  }
  if (ChallengeRequestPopupManager::reference) ChallengeRequestPopupManager::reference->Answered(from_user_id, game_code);
}

}  // namespace qp
