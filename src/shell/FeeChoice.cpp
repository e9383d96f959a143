#include "shell/FeeChoice.h"

#include <algorithm>

#include "shell/ShellCalls.h"

namespace qp::widgets {

void FeeChoice::EnableDisableArrowBttn() {
  const int last = static_cast<int>(entryFeeArray.size()) - 1;
  if (leftBttn) leftBttn->interactable = currentEntryFeeIndex > 0;
  if (rightBttn) rightBttn->interactable = currentEntryFeeIndex < last;
}

void FeeChoice::StepFee(int step) {
  shell::ClickSound();
  const int last = static_cast<int>(entryFeeArray.size()) - 1;
  currentEntryFeeIndex = std::max(0, std::min(last, currentEntryFeeIndex + step));
  EnableDisableArrowBttn();
}

int FeeChoice::CurrentFee() const {
  if (currentEntryFeeIndex < 0 || static_cast<std::size_t>(currentEntryFeeIndex) >= entryFeeArray.size()) return 0;
  return entryFeeArray[static_cast<std::size_t>(currentEntryFeeIndex)];
}

}  // namespace qp::widgets
