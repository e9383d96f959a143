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

void HudServerTarget::ShowAudioCallNotification(const std::string& callerId, const std::string& calledId) {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->ShowAudioCallNotification(callerId, calledId);
}

void HudServerTarget::ShowAudioCallAcceptNotification(const std::string& answererId, const std::string& callerId,
                                                      bool accepted) {
  if (GameplayHUDManager::reference) {
    GameplayHUDManager::reference->ShowAudioCallAcceptNotification(answererId, callerId, accepted);
  }
}

void HudServerTarget::JoinChannelPass(const std::string& channelName) {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->JoinAudioCall(channelName);
}

void HudServerTarget::LeaveChannelOnServerResponse() {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->EndAudioCall();
}

void HudServerTarget::ShowVideoStreamDisplay() {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->ShowVideoStreamDisplay();
}

void HudServerTarget::HideVideoStreamDisplay() {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->HideVideoStreamDisplay();
}

void HudServerTarget::ShowVideoCallNotification(const std::string& callerId, const std::string& calledId) {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->ShowVideoCallNotification(callerId, calledId);
}

void HudServerTarget::ShowVideoCallAcceptNotification(const std::string& answererId, const std::string& callerId,
                                                      bool accepted) {
  if (GameplayHUDManager::reference) {
    GameplayHUDManager::reference->ShowVideoCallAcceptNotification(answererId, callerId, accepted);
  }
}

void HudServerTarget::StartCall(const std::string& password) {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->StartCall(password);
}

}  // namespace qp
