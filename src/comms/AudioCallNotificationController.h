#pragma once
// The voice-call banner of a two-player match: "Calling Opponent" on the caller's screen (it goes by
// itself after a few seconds), the incoming call with Accept and Reject on the callee's (it stays until
// one is pressed), and the answer's outcome. The buttons send the answer (-5, "A" or "R" followed by
// the caller's user ID); what follows comes with the server's echo.

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace qp {

class AudioCallNotificationController : public MonoBehaviour {
 public:
  static constexpr double kShowSeconds = 3;
  static constexpr int kAnswerCode = -5;

  Ref<Text> notificationText;
  Ref<GameObject> buttonHolder;  // Accept and Reject
  std::string openTrigger = "Open";
  std::string closeTrigger = "Close";
  Ref<Animator> animController;
  std::string notificationMsg;
  std::string acceptToUserID;
  bool buttonsRequired = false;

  AudioCallNotificationController();

  void DisplayAudioNotification(const std::string& msg, bool showButtons, const std::string& toUserID);
  void AcceptAudioCallButton();
  void RejectAudioCallButton();
  // Takes the banner down at once (the match ended under it).
  void CloseNotification();
  // The banner is up, or sliding in.
  bool IsOpen() const;

 protected:
  void Awake() override;

 private:
  void UpdateUI();
  void Fire(const std::string& trigger);
  void Answer(char letter);
};

}  // namespace qp
