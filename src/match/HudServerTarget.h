#pragma once
// The in-match display as the game-server client sees it: chat and voice messages are handed to the
// gameplay display of the moment (GameplayHUDManager); without a gameplay scene they change nothing.
// The calls' events are not handled here.

#include "online/SocketTargets.h"

namespace qp {

class HudServerTarget final : public NoGameplayHudTarget {
 public:
  void ShowChatMessage(const std::string& userId, const std::string& message) override;
  void ShowChatMessage(const std::string& userId, int emojiIndex) override;
  void DownloadChatAudio(const std::string& senderId, const std::string& url) override;
};

}  // namespace qp
