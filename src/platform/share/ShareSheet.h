#pragma once
// The device's share sheet: offers a text (an invitation, a room code) to the player's other apps. A
// phone shows its own sheet; the desktop copies the text to the clipboard (ClipboardShareSheet). Either
// way the player sees what happened, so the caller shows nothing of its own.

#include <string>

namespace qp {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void Share(const std::string& title, const std::string& text) = 0;
};

}  // namespace qp
