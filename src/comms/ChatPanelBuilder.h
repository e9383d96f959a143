#pragma once
// The chat panel as the gameplay screen shows it, laid out in the 1080 x 1920 canvas: a sheet from the
// bottom of the screen with the two tabs, the quick phrases, the input row with the recorder, and the
// emoji grid, on a full-screen shade "ChatPanel" under `overlay` that slides in and out on its
// animator ("Open", "Close") and holds the panel's controllers.
//
// Object paths under the root (OverlayCanvas/ChatPanel in the gameplay scene):
//   Card/CloseButton, Card/Tabs/ChatTabButton, Card/Tabs/EmojiTabButton
//   Card/ChatTab/Phrase0..Phrase7 (the quick phrases)
//   Card/InputHolder/Input, Card/InputHolder/SendButton, Card/InputHolder/RecordButton,
//   Card/InputHolder/StopButton (its Progress ring), Card/InputHolder/Sending
//   Card/EmojiTab/Grid/Emoji0..Emoji11, Card/EmojiTab/Info

#include <array>

#include "comms/ChatArt.h"
#include "engine/GameObject.h"

namespace qp {

class ChatPanelController;

// The quick phrases, in the order of their buttons.
inline constexpr std::array<const char*, 8> kQuickPhrases = {"Hello!",   "Good luck!", "Well played!", "Nice move!",
                                                             "Oops!",    "Hurry up!",  "Thanks!",      "Good game!"};

ChatPanelController* BuildChatPanel(Transform* overlay, const ChatArt& art);

}  // namespace qp
