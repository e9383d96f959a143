#include "match/OffTwoPPanelController.h"

namespace qp {

namespace {

// Null when the label is missing or has no Animator; Fire and BlinkPlayerName accept that.
Animator* NameAnimator(const Ref<Text>& label) { return label ? label->GetComponent<Animator>() : nullptr; }

}  // namespace

void OffTwoPPanelController::Awake() {
  seats::HideArrows(Seats());
  HideInfo();
}

std::array<seats::TurnMarks, 2> OffTwoPPanelController::Seats() const {
  return {{{p1Color, pOneDiceParent, pOneIndicatorArrow}, {p2Color, pTwoDiceParent, pTwoIndicatorArrow}}};
}

void OffTwoPPanelController::SetData(const std::string& pOneName, const std::string& pTwoName,
                                     std::shared_ptr<Sprite> pOneTokenSprite, std::shared_ptr<Sprite> pTwoTokenSprite,
                                     const std::string& pColor1, const std::string& pColor2) {
  if (pOneNameText) pOneNameText->text = pOneName;
  if (pTwoNameText) pTwoNameText->text = pTwoName;
  if (pOneTokenImage) pOneTokenImage->sprite = std::move(pOneTokenSprite);
  if (pTwoTokenImage) pTwoTokenImage->sprite = std::move(pTwoTokenSprite);
  p1Color = pColor1;
  p2Color = pColor2;
  if (pOneDiceHolderImage) pOneDiceHolderImage->sprite = seats::DiceHolderFor(*this, pColor1);
  if (pTwoDiceHolderImage) pTwoDiceHolderImage->sprite = seats::DiceHolderFor(*this, pColor2);
}

void OffTwoPPanelController::ShowInfo() {
  seats::SetShown(pOneInfoPanel, true);
  seats::SetShown(pTwoInfoPanel, true);
}

void OffTwoPPanelController::HideInfo() {
  seats::SetShown(pOneInfoPanel, false);
  seats::SetShown(pTwoInfoPanel, false);
}

RectTransform* OffTwoPPanelController::GetDiceParent(const std::string& color) {
  return seats::DiceParentOf(Seats(), color, currentArrow);
}

void OffTwoPPanelController::BlinkPlayerName(const std::string& color) {
  seats::BlinkNames(NameAnimator(pOneNameText), NameAnimator(pTwoNameText), color == p1Color);
}

void OffTwoPPanelController::ShowIndicatorArrow() { seats::ShowOnlyArrow(Seats(), currentArrow); }

void OffTwoPPanelController::HideIndicatorArrow() { seats::HideArrows(Seats()); }

}  // namespace qp
