#include "match/HudServerTarget.h"

#include "match/GameplayHUDManager.h"

namespace qp {

void HudServerTarget::ShowChatMessage(const std::string& userId, const std::string& message) {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->ShowChatMessage(userId, message);
}

void HudServerTarget::ShowChatMessage(const std::string& userId, int emojiIndex) {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->ShowChatMessage(userId, emojiIndex);
}

void HudServerTarget::DownloadChatAudio(const std::string& senderId, const std::string& url) {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->DownloadChatAudio(senderId, url);
}

}  // namespace qp
