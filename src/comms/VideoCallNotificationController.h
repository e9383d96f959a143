#pragma once
// The video-call banner of a two-player match: "Calling Opponent" for the caller (it goes by itself
// after 3 seconds), "Incoming Video Call From Your Opponent" with Accept and Reject for the called
// player (it stays until one is pressed), and the answer's outcome. Accept and Reject send the answer
// to the caller with the call address the server handed out.

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace qp {

class VideoCallNotificationController : public MonoBehaviour {
 public:
  static constexpr double kCloseSeconds = 3;

  Ref<Text> notificationText;
  Ref<GameObject> buttonHolder;
  std::string openTrigger = "Open";
  std::string closeTrigger = "Close";
  Ref<Animator> animController;
  std::string notificationMsg;
  std::string acceptToUserID;
  bool buttonsRequired = false;

  VideoCallNotificationController();

  void DisplayVideoNotification(const std::string& msg, bool showButtons, const std::string& toUserID);
  void AcceptVideoCallButton();
  void RejectVideoCallButton();
  void CloseVideoNotification();
  bool IsOpen() const { return animController && animController->currentState() == "Shown"; }

 protected:
  void Awake() override;

 private:
  void UpdateUI();
  void Fire(const std::string& trigger);
};

}  // namespace qp
