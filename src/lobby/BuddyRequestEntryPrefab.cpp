#include "lobby/BuddyRequestEntryPrefab.h"

#include "online/SocketManager.h"
#include "shell/ShellCalls.h"

namespace qp {

void BuddyRequestEntryPrefab::AcceptBuddyRequest() { Answer("A"); }

void BuddyRequestEntryPrefab::RejectBuddyRequest() { Answer("C"); }

void BuddyRequestEntryPrefab::Answer(const char* status) {
  shell::ClickSound();
  for (const Ref<Button>& button : answerButtons) {
    if (button) button->interactable = false;
  }
  if (SocketManager::Instance) {
    SocketManager::Instance->AcceptBuddyEmit(std::to_string(from_user_id), std::to_string(to_user_id), status);
  }
}

}  // namespace qp
