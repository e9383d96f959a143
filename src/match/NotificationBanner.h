#pragma once
// A banner of the online gameplay screen that shows one text for a few seconds: a new text replaces the
// shown one and starts the seconds again. The connection banner warns that the game server is slow to
// answer; the leave banner says that an opponent left. They are twins, told apart by their callers.

#include <string>

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace qp {

class NotificationBanner : public MonoBehaviour {
 public:
  static constexpr double kShowSeconds = 3;

  Ref<Text> notificationText;
  std::string openTrigger = "Open";
  std::string closeTrigger = "Close";
  Ref<Animator> animController;
  std::string notificationMsg;

  bool IsOpen() const { return animController && animController->currentState() == "Shown"; }

 protected:
  NotificationBanner();
  void Awake() override;
  void Display(const std::string& msg);

 private:
  Routine CloseAfterDelay();
  void Fire(const std::string& trigger);
};

class ConnectionNotificationController : public NotificationBanner {
 public:
  void DisplayConnectionNotification(const std::string& msg) { Display(msg); }
};

class LeaveNotificationPanel : public NotificationBanner {
 public:
  void DisplayLeaveNotification(const std::string& msg) { Display(msg); }
};

}  // namespace qp
