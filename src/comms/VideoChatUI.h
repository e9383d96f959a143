#pragma once
// The video-call screen: the partner's picture large with ours in a corner, each drawn from the
// frames of the call into a texture of its own (kept while the frame size stays; a new size makes a
// new one), and the controls of the call: camera on and off (the switch travels as the chat's control
// message -2, and every device shows or hides both pictures on its echo; the camera and the
// connection keep running), the loudspeaker, the partner's volume, full screen, the info overlay (8
// seconds) and the call's text messages (the newest 50 kept). Where there is no picture the
// placeholder `uNoCameraTexture` shows; a machine without a camera says so on our own picture.

#include <deque>
#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/webrtc/CallTypes.h"

namespace qp {

class VideoChat;

class VideoChatUI : public MonoBehaviour {
 public:
  static constexpr double sDefaultOverlayTimeout = 8;
  static constexpr std::size_t kMaxMessages = 50;

  // One side's picture and what is known of it.
  struct VideoSide {
    bool hasVideo = false;
    int width = -1, height = -1;
    int fps = 0;
    int frameCounter = 0;
    int framesTotal = 0;  // frames shown since the call began
    webrtc::FramePixelFormat format = webrtc::FramePixelFormat::ABGR;
    std::shared_ptr<Texture2D> texture;
  };

  Ref<Animator> myAnim;
  std::string openTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<VideoChat> mApp;
  bool mFullscreen = false;
  double mVideoOverlayTimeout = 0;
  VideoSide local, remote;
  double mFpsTimer = 0;

  std::shared_ptr<Sprite> speakerOnSprite, speakerOffSprite;
  Ref<GameObject> videoOnButton, videoOffButton;
  Ref<GameObject> localVideoParent, remoteVideoParent, videoOffParent;
  Ref<RectTransform> uVideoPanel, uChatPanel;
  Ref<GameObject> uInCallBase, uFullscreenPanel, uSetupPanel;
  Ref<RectTransform> uVideoBase, uChatBase, uVideoBaseFullscreen, uChatBaseFullscreen;
  Ref<GameObject> uVideoOverlay;
  Ref<Text> uOverlayInfo;
  Ref<InputField> uMessageInputField;
  Ref<Transform> uMessageOutput;  // the rows of the message list
  Ref<Image> uLoudspeakerImage;
  Ref<Slider> uVolumeSlider;
  Ref<Image> uLocalVideoImage, uRemoteVideoImage;
  std::shared_ptr<Sprite> uNoCameraTexture;
  // Said on our own picture when this machine has no camera to send.
  Ref<GameObject> noCameraNotice;
  // Under the title: whether the partner is connected yet.
  Ref<Text> statusText;

  // The screen's changes that the call's flow makes.
  void JoinButtonPressed(const std::string& password);
  void CloseVideoPanel();
  void ShowVideoStreamDisplay();
  void HideVideoStreamDisplay();

  // The screen's controls.
  void ShutdownButtonPressed();
  void SetVideoStreamButton(bool doShow);
  void OnSpeakerButtonPressed();
  void OnVolumeChanged(float value);
  void SendButtonPressed();
  void InputOnEndEdit();
  void Fullscreen();
  void ShowOverlay();

  // From the call controller.
  void Append(const std::string& text);
  void SetStatus(const std::string& text);
  void UpdateFrame(const webrtc::Frame& frame, bool isRemote);
  void SetupVideoUi(bool showLocal, bool hasCamera);
  void ClearLocalVideo();
  void ClearRemoteVideo();
  std::size_t MessageCount() const;
  bool IsShown() const { return myAnim && myAnim->currentState() == "Shown"; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Fire(const std::string& trigger);
  void ShowFor(VideoSide& side, Image* image, const webrtc::Frame& frame, bool isRemote);
  std::string Describe(const char* label, const VideoSide& side) const;
  double fpsStart_ = -1;
  std::deque<Ref<GameObject>> messages_;
  int nextMessage_ = 0;
};

}  // namespace qp
