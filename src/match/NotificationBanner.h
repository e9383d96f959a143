#pragma once
// The two banners of the online gameplay screen: the connection banner warns that the game server is
// slow to answer; the leave banner says that an opponent left.

#include <string>

#include "shell/NotificationBanner.h"

namespace qp {

class ConnectionNotificationController : public NotificationBanner {
 public:
  void DisplayConnectionNotification(const std::string& msg) { Display(msg); }
};

class LeaveNotificationPanel : public NotificationBanner {
 public:
  void DisplayLeaveNotification(const std::string& msg) { Display(msg); }
};

}  // namespace qp
