#include "shell/NotificationBanner.h"

#include "engine/GameObject.h"

namespace qp {

namespace {
constexpr const char* kCloseRoutine = "CloseNotification";
}

NotificationBanner::NotificationBanner() = default;

void NotificationBanner::Awake() {
  if (!animController) animController = GetComponent<Animator>();
}

void NotificationBanner::Fire(const std::string& trigger) {
  if (!animController) return;
  animController->ResetTrigger(openTrigger);
  animController->ResetTrigger(closeTrigger);
  animController->SetTrigger(trigger);
}

void NotificationBanner::Display(const std::string& msg) {
  notificationMsg = msg;
  StopCoroutine(kCloseRoutine);
  if (notificationText) notificationText->text = msg;
  Fire(openTrigger);
  StartCoroutine(kCloseRoutine, CloseAfterDelay());
}

void NotificationBanner::Dismiss() {
  StopCoroutine(kCloseRoutine);
  Fire(closeTrigger);
}

Routine NotificationBanner::CloseAfterDelay() {
  co_await WaitForSeconds(showSeconds);
  Fire(closeTrigger);
}

}  // namespace qp
