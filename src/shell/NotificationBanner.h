#pragma once
// A banner that shows one text for a few seconds: a new text replaces the shown one and starts the
// seconds again. Its animator slides it in on `openTrigger` and out on `closeTrigger`. The banners of
// the gameplay screen (a slow connection, a player who left) and the kept banners of incoming buddy
// requests and challenges are all of this kind, told apart by their callers.

#include <string>

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace qp {

class NotificationBanner : public MonoBehaviour {
 public:
  static constexpr double kShowSeconds = 3;
  double showSeconds = kShowSeconds;

  Ref<Text> notificationText;
  std::string openTrigger = "Open";
  std::string closeTrigger = "Close";
  Ref<Animator> animController;
  std::string notificationMsg;

  bool IsOpen() const { return animController && animController->currentState() == "Shown"; }
  // Takes the banner away before its seconds are over (what it told has been answered).
  void Dismiss();

 protected:
  NotificationBanner();
  void Awake() override;
  void Display(const std::string& msg);

 private:
  Routine CloseAfterDelay();
  void Fire(const std::string& trigger);
};

}  // namespace qp
