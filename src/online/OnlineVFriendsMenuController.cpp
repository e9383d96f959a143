#include "online/OnlineVFriendsMenuController.h"

#include "backend/StoredCoins.h"
#include "online/SocketManager.h"
#include "shell/ShellCalls.h"
#include "shell/TabSlider.h"

namespace qp {

void OnlineVFriendsMenuController::Start() {
  if (!animController) animController = GetComponent<Animator>();
  SetUpCarousel();
  cjSegments = widgets::TabSegments(cjNumTabs);
  currentEntryFeeIndex = 0;
  EnableDisableArrowBttn();
  ShowEntryFeeTxt(currentEntryFeeIndex);
  if (roomName) roomName->characterLimit = kRoomNameLimit;
  if (!cjTabButtons.empty() && cjTabButtons[0]) cjTabButtons[0]->SetActive(false);
  ControlCJTab();
}

void OnlineVFriendsMenuController::ShowMenu() {
  shell::ClickSound();
  if (animController) animController->SetTrigger(showTrigger);
}

void OnlineVFriendsMenuController::CloseMenu() {
  shell::ClickSound();
  if (animController) animController->SetTrigger(closeTrigger);
}

void OnlineVFriendsMenuController::ControlCJTab() {
  if (!cjTabScroller || cjSegments.empty()) return;
  const int selected = widgets::SelectedTab(cjSegments, cjTabScroller->value());
  const bool create = selected == 0;
  if (cjTabText && static_cast<std::size_t>(selected) < cjTabNames.size()) {
    cjTabText->text = cjTabNames[static_cast<std::size_t>(selected)];
  }
  for (const Ref<GameObject>& part : {createPanel, createBttn}) {
    if (part) part->SetActive(create);
  }
  for (const Ref<GameObject>& part : {joinPanel, joinBttn}) {
    if (part) part->SetActive(!create);
  }
  widgets::ShowAllButtonsBut(cjTabButtons, selected);
}

void OnlineVFriendsMenuController::CJTabButtonPress(int index) {
  shell::ClickSound();
  widgets::ShowAllButtonsBut(cjTabButtons, index);
  if (cjTabScroller) cjTabScroller->set_value(widgets::TabButtonValue(cjSegments, index));
}

void OnlineVFriendsMenuController::LeftArrowButtonClicked() {
  StepFee(-1);
  ShowEntryFeeTxt(currentEntryFeeIndex);
}

void OnlineVFriendsMenuController::RightArrowClicked() {
  StepFee(+1);
  ShowEntryFeeTxt(currentEntryFeeIndex);
}

void OnlineVFriendsMenuController::ShowEntryFeeTxt(int currentIndex) {
  if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= entryFeeArray.size()) return;
  if (entryFeeText) entryFeeText->text = std::to_string(entryFeeArray[static_cast<std::size_t>(currentIndex)]);
}

void OnlineVFriendsMenuController::StartGame() {
  shell::ClickSound();
  const std::string fee = entryFeeText ? entryFeeText->text : std::string();
  const auto wanted = api::WholeCoins(fee);
  if (!wanted || !api::StoredCoinsCover(*wanted)) {
    shell::Alert(kNotEnoughCoins);
    return;
  }
  std::string name = roomName ? roomName->text() : std::string();
  if (name.find_first_not_of(" \t") == std::string::npos) name = kDefaultRoomName;
  if (SocketManager::Instance) SocketManager::Instance->PrivateCreateTableEmit(selectedColor, fee, name);
}

void OnlineVFriendsMenuController::JoinGame() {
  shell::ClickSound();
  const std::string code = NormalisedRoomCode(joinTableTxt ? joinTableTxt->text() : std::string());
  if (SocketManager::Instance) SocketManager::Instance->PrivateJoinTableRequestEmit(selectedColor, code);
}

std::string OnlineVFriendsMenuController::NormalisedRoomCode(const std::string& typed) {
  std::string code;
  for (char c : typed) {
    if (c == ' ' || c == '\t' || c == '-') continue;
    code += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return code;
}

}  // namespace qp
