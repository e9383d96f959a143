#pragma once
// The pictures of in-match chat, drawn by our own code once per engine: the emojis a player can buy
// (bold faces and shapes that read at the size of a seat's bubble, a finger's width across) and the
// icons of the chat button, the recorder, the voice bubble and the seats' call buttons and the in-call
// panel's end button (white, for coloured buttons); the video call's icons (camera on and off,
// loudspeaker on and off, full screen) and the picture shown where a video is missing (a camera struck
// through, grey on dark).

#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace qp {

class Engine;

struct ChatArt {
  std::vector<std::shared_ptr<Sprite>> emojis;  // by emoji ID
  std::shared_ptr<Sprite> chatIcon, micIcon, stopIcon, playIcon;
  std::shared_ptr<Sprite> phoneIcon, hangUpIcon, videoIcon;
  std::shared_ptr<Sprite> cameraIcon, cameraOffIcon, speakerOnIcon, speakerOffIcon, fullscreenIcon, noCameraPicture;

  static const ChatArt& For(Engine& engine);
  static ChatArt Draw();
};

}  // namespace qp
