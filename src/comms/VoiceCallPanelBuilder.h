#pragma once
// The voice call as the gameplay screen shows it, laid out in the 1080 x 1920 canvas under `overlay`:
//
// The in-call panel "VoiceCallPanel": a bar across the top of the screen, between the pause and view
// buttons, that slides down on "Show" and up on "Close" and holds QuillopVoice. Object paths under it:
//   Icon, Title, Duration (the call's time), Status (QuillopVoice.mShownMessage), Version, EndButton
//
// The voice-call banner "AudioCallNotification": a strip with the banner's text, and under it, when the
// banner asks for an answer, Buttons/AcceptButton and Buttons/RejectButton.

#include "comms/ChatArt.h"
#include "engine/GameObject.h"

namespace qp {

class AudioCallNotificationController;
class QuillopVoice;

QuillopVoice* BuildVoiceCallPanel(Transform* overlay, const ChatArt& art);
AudioCallNotificationController* BuildAudioCallBanner(Transform* overlay);

}  // namespace qp
