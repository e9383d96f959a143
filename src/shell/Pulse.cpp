#include "shell/Pulse.h"

#include <cmath>
#include <numbers>

#include "engine/RectTransform.h"
#include "engine/Time.h"

namespace qp {

float Pulse::Amount() const { return 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * phase_); }

void Pulse::Awake() {
  // The same rectangle, held at its centre.
  RectTransform* rt = rectTransform();
  if (!rt || rt->anchorMin != rt->anchorMax) return;
  rt->anchoredPosition.x += (0.5f - rt->pivot.x) * rt->sizeDelta.x;
  rt->anchoredPosition.y += (0.5f - rt->pivot.y) * rt->sizeDelta.y;
  rt->pivot = {0.5f, 0.5f};
}

void Pulse::OnEnable() {
  // Every showing starts at rest.
  phase_ = 0;
  Apply(0);
}

void Pulse::Update() {
  const bool moving = !gate || gate->currentState() == gateState;
  if (!moving) {
    phase_ = 0;
    Apply(0);
    return;
  }
  if (period > 0) phase_ = std::fmod(phase_ + static_cast<float>(time().deltaTime) / period, 1.0f);
  Apply(Amount());
}

void Pulse::Apply(float amount) {
  const float scale = 1 + swell * amount;
  transform()->localScale = {scale, scale, 1};
  // The sway runs a whole swing each period, leaning one way while it swells and the other as it shrinks.
  const float lean = std::sin(2 * std::numbers::pi_v<float> * phase_) * swayDegrees;
  transform()->localRotation = Quaternion::Euler(0, 0, lean);
  if (graphic) graphic->color = Color::Lerp(restColor, pulseColor, amount);
}

}  // namespace qp
