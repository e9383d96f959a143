#include "engine/Animator.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace qp {

std::shared_ptr<const AnimatorController> AnimatorController::Panel() {
  static const auto panel = std::make_shared<const AnimatorController>(AnimatorController{
      "Panel", "Hidden", {"Hidden", "Shown"},
      {{"Hidden", "Show", "Shown", 0.25f}, {"Hidden", "Open", "Shown", 0.25f}, {"Shown", "Close", "Hidden", 0.25f}},
      true});
  return panel;
}

std::shared_ptr<const AnimatorController> AnimatorController::NameBlink() {
  static const auto blink = std::make_shared<const AnimatorController>(AnimatorController{
      "NameBlink", "Idle", {"Idle", "Blink"}, {{"", "Blink", "Blink", 0.0f}, {"", "Idle", "Idle", 0.0f}}});
  return blink;
}

std::shared_ptr<const AnimatorController> AnimatorController::DiceRoll() {
  static const auto dice = std::make_shared<const AnimatorController>(AnimatorController{
      "DiceRoll", "Idle", {"Idle", "Rolling"},
      {{"Idle", "Roll Dice", "Rolling", 0.0f, false, true}, {"Rolling", "Roll Dice", "Idle", 0.0f, true, false}}});
  return dice;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // A null controller falls back to the panel, so controller_ can be dereferenced without a test.
  controller_ = controller ? std::move(controller) : AnimatorController::Panel();
  // Equal states and a zero duration mean the object starts at rest, with no blend under way.
  state_ = previous_ = controller_->initialState;
  blendTime_ = blendDuration_ = 0;
  triggers_.clear();
}

void Animator::SetTrigger(const std::string& name) { triggers_.insert(name); }
void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

float Animator::normalizedTime() const {
  // A zero duration counts as finished, which also avoids dividing by zero.
  return blendDuration_ <= 0 ? 1.0f : std::min(1.0f, blendTime_ / blendDuration_);
}

float Animator::slide() const {
  float t = normalizedTime();
  float target = state_ == "Shown" ? 1.0f : 0.0f;
  float from = previous_ == "Shown" ? 1.0f : 0.0f;
  return from + (target - from) * t;
}

void Animator::Start() {
  // A position given through SetShownPosition before the start wins over the layout.
  if (RectTransform* rt = rectTransform(); rt && !layoutTaken_) shownPosition_ = rt->anchoredPosition;
  layoutTaken_ = true;
  ApplySlide();
}

void Animator::ApplySlide() {
  RectTransform* rt = rectTransform();
  // Until the layout is taken, shownPosition_ is not the panel's real place and must not be
  // applied.
  if (!rt || !controller_->slides || !layoutTaken_) return;
  // With slide at 0.4 and the default offset, the panel stands 0.6 * -1920 = -1152 units from its
  // place.
  rt->anchoredPosition = shownPosition_ + hiddenOffset * (1.0f - slide());
}

void Animator::Update() {
  if (blendTime_ < blendDuration_) {
    blendTime_ += static_cast<float>(unscaledTime ? time().unscaledDeltaTime : time().deltaTime);
  }
  for (const auto& t : controller_->transitions) {
    bool fromMatches = t.from.empty() ? state_ != t.to : t.from == state_;
    if (!fromMatches || IsTriggerSet(t.trigger) == t.whenCleared) continue;
    if (!t.whenCleared && !t.keepTrigger) triggers_.erase(t.trigger);
    // A slide that reverses mid-way starts from where it is, not from the end.
    float reached = normalizedTime();
    previous_ = state_;
    state_ = t.to;
    blendDuration_ = t.duration;
    blendTime_ = t.duration * (1.0f - reached);
    if (blendTime_ < 0) blendTime_ = 0;
    break;
  }
  ApplySlide();
}

}  // namespace qp
