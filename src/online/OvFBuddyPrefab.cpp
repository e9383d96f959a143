#include "online/OvFBuddyPrefab.h"

#include "online/SocketManager.h"
#include "shell/ShellCalls.h"

namespace qp {

void OvFBuddyPrefab::ChallengeButtonClick() {
  shell::ClickSound();
  if (SocketManager::Instance) SocketManager::Instance->ChallengeRequestEmit(friend_id, roomCode);
  if (challengeButton) {
    challengeButton->interactable = false;
    if (Text* label = challengeButton->GetComponentInChildren<Text>()) label->text = "INVITED";
  }
}

}  // namespace qp
