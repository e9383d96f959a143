/*
 * Runs the two seat panels of a match: names, pictures, turn arrows and the blinking name. SetData
 * fills the panels but doesn't show them; ShowInfo does that. GetDiceParent looks up a seat by the
 * colours stored in SetData and also selects currentArrow, so it must come before
 * ShowIndicatorArrow. Scene references that are not set are skipped.
 */
#include "match/OffTwoPPanelController.h"

#include "engine/Animator.h"
#include "match/MatchArt.h"

namespace qp {

namespace {

void SetActive(const Ref<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Null when the label is missing or has no Animator; Fire and BlinkPlayerName accept that.
Animator* NameAnimator(const Ref<Text>& label) { return label ? label->GetComponent<Animator>() : nullptr; }

void Fire(Animator* animator, const char* trigger) {
  if (animator) animator->SetTrigger(trigger);
}

}  // namespace

void OffTwoPPanelController::Awake() {
  SetActive(pOneIndicatorArrow, false);
  SetActive(pTwoIndicatorArrow, false);
  HideInfo();
}

std::shared_ptr<Sprite> OffTwoPPanelController::HolderFor(const std::string& code) const {
  return SpriteForCode(code, dhRed, dhBlue, dhGreen, dhYellow);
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
  if (pOneDiceHolderImage) pOneDiceHolderImage->sprite = HolderFor(pColor1);
  if (pTwoDiceHolderImage) pTwoDiceHolderImage->sprite = HolderFor(pColor2);
}

void OffTwoPPanelController::ShowInfo() {
  SetActive(pOneInfoPanel, true);
  SetActive(pTwoInfoPanel, true);
}

void OffTwoPPanelController::HideInfo() {
  SetActive(pOneInfoPanel, false);
  SetActive(pTwoInfoPanel, false);
}

RectTransform* OffTwoPPanelController::GetDiceParent(const std::string& color) {
  // The first seat wins if both have the same colour. A colour of neither seat returns null and
  // keeps the arrow chosen before.
  if (color == p1Color) {
    currentArrow = pOneIndicatorArrow;
    return pOneDiceParent.get();
  }
  if (color == p2Color) {
    currentArrow = pTwoIndicatorArrow;
    return pTwoDiceParent.get();
  }
  return nullptr;
}

void OffTwoPPanelController::BlinkPlayerName(const std::string& color) {
  Animator* one = NameAnimator(pOneNameText);
  Animator* two = NameAnimator(pTwoNameText);
  // Clears both triggers on both names first, so that one left from an earlier turn can't compete
  // with the one fired below.
  for (Animator* a : {one, two}) {
    if (!a) continue;
    a->ResetTrigger("Idle");
    a->ResetTrigger("Blink");
  }
  // Any colour other than the first seat's makes the second name blink.
  const bool first = color == p1Color;
  Fire(one, first ? "Blink" : "Idle");
  Fire(two, first ? "Idle" : "Blink");
}

void OffTwoPPanelController::ShowIndicatorArrow() {
  // GetDiceParent may have switched currentArrow since the last call, so both arrows go off before
  // the current one goes on.
  HideIndicatorArrow();
  SetActive(currentArrow, true);
}

// Leaves currentArrow set, so a later ShowIndicatorArrow brings the same arrow back.
void OffTwoPPanelController::HideIndicatorArrow() {
  SetActive(pOneIndicatorArrow, false);
  SetActive(pTwoIndicatorArrow, false);
}

}  // namespace qp
