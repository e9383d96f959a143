#pragma once
// The in-match display as the game-server client sees it: chat and voice messages are handed to the
// gameplay display of the moment (GameplayHUDManager); without a gameplay scene they change nothing.
// So are the voice call's request, answer, join and hang-up, and the video call's request, answer and
// display switch.

#include "online/SocketTargets.h"

namespace qp {

class HudServerTarget final : public NoGameplayHudTarget {
 public:
  void ShowChatMessage(const std::string& userId, const std::string& message) override;
  void ShowChatMessage(const std::string& userId, int emojiIndex) override;
  void DownloadChatAudio(const std::string& senderId, const std::string& url) override;
  void ShowAudioCallNotification(const std::string& callerId, const std::string& calledId) override;
  void ShowAudioCallAcceptNotification(const std::string& answererId, const std::string& callerId,
                                       bool accepted) override;
  void JoinChannelPass(const std::string& channelName) override;
  void LeaveChannelOnServerResponse() override;
  void ShowVideoStreamDisplay() override;
  void HideVideoStreamDisplay() override;
  void ShowVideoCallNotification(const std::string& callerId, const std::string& calledId) override;
  void ShowVideoCallAcceptNotification(const std::string& answererId, const std::string& callerId,
                                       bool accepted) override;
  void StartCall(const std::string& password) override;
};

}  // namespace qp
