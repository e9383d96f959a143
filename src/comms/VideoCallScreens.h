#pragma once
// The video call's screens in the gameplay scene's overlay: the video-call screen (VideoChat and
// VideoChatUI on one object), the unlock offer and the video-call banner.

#include "comms/ChatArt.h"
#include "comms/VideoCallNotificationController.h"
#include "comms/VideoCallUnlockPanelController.h"
#include "comms/VideoChat.h"
#include "comms/VideoChatUI.h"
#include "engine/Transform.h"

namespace qp {

struct VideoCallScreens {
  VideoChat* chat = nullptr;
  VideoChatUI* ui = nullptr;
  VideoCallUnlockPanelController* unlock = nullptr;
  VideoCallNotificationController* banner = nullptr;
};

VideoCallScreens BuildVideoCallScreens(Transform* overlay, const ChatArt& art);

}  // namespace qp
