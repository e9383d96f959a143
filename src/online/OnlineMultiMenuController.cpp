#include "online/OnlineMultiMenuController.h"

#include <charconv>
#include <optional>

#include "backend/Database.h"
#include "online/SocketManager.h"
#include "shell/ChoiceMarkers.h"
#include "shell/ShellCalls.h"

namespace qp {

namespace {

// A whole number of coins, or nothing for a text that is not one.
std::optional<long long> Coins(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

void OnlineMultiMenuController::Start() {
  if (!animController) animController = GetComponent<Animator>();
  ChoosePlayers(TwoPlayerButton, 2);
  SetUpCarousel();
  currentEntryFeeIndex = 0;
  EnableDisableArrowBttn();
  ShowWinEntryFeeTxt(currentEntryFeeIndex);
}

void OnlineMultiMenuController::ShowMenu() {
  shell::ClickSound();
  if (animController) animController->SetTrigger(showTrigger);
}

void OnlineMultiMenuController::CloseMenu() {
  shell::ClickSound();
  if (animController) animController->SetTrigger(closeTrigger);
}

void OnlineMultiMenuController::ChoosePlayers(const Ref<Button>& pressed, int count) {
  widgets::MarkChosenButton(selectionIndicator, {TwoPlayerButton, FourPlayerButton}, pressed);
  selectedNumPlayers = count;
}

void OnlineMultiMenuController::SelectTwoPlayers() {
  shell::ClickSound();
  ChoosePlayers(TwoPlayerButton, 2);
  ShowWinEntryFeeTxt(currentEntryFeeIndex);
}

void OnlineMultiMenuController::SelectFourPlayers() {
  shell::ClickSound();
  ChoosePlayers(FourPlayerButton, 4);
  ShowWinEntryFeeTxt(currentEntryFeeIndex);
}

void OnlineMultiMenuController::LeftArrowButtonClicked() {
  StepFee(-1);
  ShowWinEntryFeeTxt(currentEntryFeeIndex);
}

void OnlineMultiMenuController::RightArrowClicked() {
  StepFee(+1);
  ShowWinEntryFeeTxt(currentEntryFeeIndex);
}

void OnlineMultiMenuController::ShowWinEntryFeeTxt(int currentIndex) {
  if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= entryFeeArray.size()) return;
  const int fee = entryFeeArray[static_cast<std::size_t>(currentIndex)];
  if (entryFeeText) entryFeeText->text = std::to_string(fee);
  if (winAmountText) winAmountText->text = std::to_string(CalculateWinValue(fee));
}

long long OnlineMultiMenuController::CalculateWinValue(int amount) const {
  return static_cast<long long>(amount) * (selectedNumPlayers == 2 ? 2 : 4);
}

void OnlineMultiMenuController::StartGame() {
  const std::string fee = entryFeeText ? entryFeeText->text : std::string();
  const auto balance = Coins(Database::Ensure().GetString(Database::Key::COIN));
  const auto wanted = Coins(fee);
  if (!wanted || !balance || *balance < *wanted) {
    shell::Alert(kNotEnoughCoins);
    return;
  }
  shell::ClickSound();
  // Without the connection the request would be dropped and the player left waiting for nothing.
  if (!SocketManager::Instance || !SocketManager::Instance->IsSocketConnected()) {
    shell::Alert(kNoConnection);
    return;
  }
  SocketManager::Instance->CreateTable(selectedNumPlayers, selectedColor, fee);
}

}  // namespace qp
