#pragma once
// The entry fee of an online menu (public tables, private rooms), stepped with two arrows through the
// fees offered: the left arrow usable only above the first fee, the right one only below the last. A
// menu that shows one takes these fields and operations as its own.

#include <vector>

#include "engine/Object.h"
#include "engine/ui/Button.h"

namespace qp::widgets {

class FeeChoice {
 public:
  // The fees offered, smallest first; a menu expects at least one.
  std::vector<int> entryFeeArray = {100, 500, 1000, 5000};
  int currentEntryFeeIndex = 0;
  Ref<Button> leftBttn;
  Ref<Button> rightBttn;

  // Each arrow usable while there is a fee on its side.
  void EnableDisableArrowBttn();

 protected:
  // An arrow's press: the click, one fee down (-1) or up (+1) within the fees, and the arrows again.
  void StepFee(int step);
  // The fee chosen; 0 when none is offered.
  int CurrentFee() const;
};

}  // namespace qp::widgets
