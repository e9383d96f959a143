#include "comms/VideoChatUI.h"

#include <algorithm>
#include <cmath>

#include "comms/VideoChat.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "online/SocketManager.h"
#include "shell/Theme.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

constexpr int kVideoSwitchCode = -2;
constexpr float kMessageRow = 56;

void SetActive(const Ref<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

const char* FormatName(webrtc::FramePixelFormat format) {
  return format == webrtc::FramePixelFormat::ABGR ? "ABGR" : "YUY2";
}

void Turn(Image* image, int degrees) {
  if (image) image->transform()->SetLocalEulerAngles({0, 0, static_cast<float>(degrees)});
}

std::uint8_t Clamp(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Two pixels in four bytes (Y0 U Y1 V), to RGBA.
void FromYuy2(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, std::size_t pixels) {
  for (std::size_t p = 0; p + 1 < pixels && 2 * p + 3 < in.size(); p += 2) {
    const double u = in[2 * p + 1] - 128.0, v = in[2 * p + 3] - 128.0;
    for (std::size_t k = 0; k < 2; ++k) {
      const double y = 1.164 * (in[2 * p + 2 * k] - 16.0);
      std::uint8_t* px = &out[(p + k) * 4];
      px[0] = Clamp(y + 1.596 * v);
      px[1] = Clamp(y - 0.392 * u - 0.813 * v);
      px[2] = Clamp(y + 2.017 * u);
      px[3] = 255;
    }
  }
}

}  // namespace

void VideoChatUI::Awake() {
  if (!myAnim) myAnim = GetComponent<Animator>();
  if (!mApp) mApp = GetComponent<VideoChat>();
  SetActive(videoOnButton, false);
  SetActive(videoOffButton, true);
  SetActive(videoOffParent, false);
  SetActive(uVideoOverlay, false);
  SetActive(uFullscreenPanel, false);
  SetActive(uSetupPanel, false);
  if (uVolumeSlider) uVolumeSlider->SetValueWithoutNotify(1);
  if (uLoudspeakerImage) uLoudspeakerImage->sprite = speakerOnSprite;
  ClearLocalVideo();
  ClearRemoteVideo();
}

void VideoChatUI::Fire(const std::string& trigger) {
  if (!myAnim) return;
  myAnim->ResetTrigger(openTrigger);
  myAnim->ResetTrigger(closeTrigger);
  myAnim->SetTrigger(trigger);
}

void VideoChatUI::JoinButtonPressed(const std::string& password) {
  if (mApp) mApp->SetupCallApp(password);
  ShowVideoStreamDisplay();
  SetActive(videoOnButton, false);
  SetActive(videoOffButton, true);
  Fire(openTrigger);
}

void VideoChatUI::CloseVideoPanel() {
  ClearLocalVideo();
  ClearRemoteVideo();
  if (mFullscreen) Fullscreen();
  SetActive(uVideoOverlay, false);
  Fire(closeTrigger);
}

void VideoChatUI::SetupVideoUi(bool showLocal, bool hasCamera) {
  SetActive(noCameraNotice, showLocal && !hasCamera);
}

void VideoChatUI::ShowVideoStreamDisplay() {
  SetActive(localVideoParent, true);
  SetActive(remoteVideoParent, true);
  SetActive(videoOffParent, false);
}

void VideoChatUI::HideVideoStreamDisplay() {
  SetActive(localVideoParent, false);
  SetActive(remoteVideoParent, false);
  SetActive(videoOffParent, true);
}

void VideoChatUI::ShutdownButtonPressed() {
  if (mApp) mApp->ResetCall();
}

void VideoChatUI::SetVideoStreamButton(bool doShow) {
  if (SocketManager::Instance) SocketManager::Instance->ChatMessageEmit(kVideoSwitchCode, doShow ? "videoOn" : "videoOff");
  if (mApp) mApp->SetSendVideo(doShow);
  SetActive(videoOnButton, !doShow);
  SetActive(videoOffButton, doShow);
}

void VideoChatUI::OnSpeakerButtonPressed() {
  if (!mApp || !mApp->HasCall()) return;
  const bool wasOn = mApp->GetLoudspeakerStatus();
  mApp->SetLoudspeakerStatus(!wasOn);
  if (uLoudspeakerImage) uLoudspeakerImage->sprite = wasOn ? speakerOffSprite : speakerOnSprite;
}

void VideoChatUI::OnVolumeChanged(float value) {
  if (mApp) mApp->SetRemoteVolume(value);
}

void VideoChatUI::SendButtonPressed() {
  if (!uMessageInputField) return;
  const std::string text = uMessageInputField->text();
  if (text.empty()) return;
  if (mApp) mApp->Send(text);
  Append(text);
  uMessageInputField->SetTextWithoutNotify("");
  uMessageInputField->ActivateInputField();
}

void VideoChatUI::InputOnEndEdit() { SendButtonPressed(); }

void VideoChatUI::Fullscreen() {
  if (!mFullscreen && uSetupPanel && uSetupPanel->activeSelf()) return;
  mFullscreen = !mFullscreen;
  if (uVideoPanel) uVideoPanel->SetParent(mFullscreen ? uVideoBaseFullscreen.get() : uVideoBase.get(), false);
  if (uChatPanel) uChatPanel->SetParent(mFullscreen ? uChatBaseFullscreen.get() : uChatBase.get(), false);
  SetActive(uInCallBase, !mFullscreen);
  SetActive(uFullscreenPanel, mFullscreen);
  transform()->SetAsLastSibling();
}

void VideoChatUI::ShowOverlay() {
  const bool show = !(uVideoOverlay && uVideoOverlay->activeSelf());
  SetActive(uVideoOverlay, show);
  mVideoOverlayTimeout = show ? sDefaultOverlayTimeout : 0;
}

void VideoChatUI::SetStatus(const std::string& text) {
  if (statusText) statusText->text = text;
}

std::size_t VideoChatUI::MessageCount() const { return messages_.size(); }

void VideoChatUI::Append(const std::string& text) {
  if (!uMessageOutput) return;
  // The newest 50 lines: the oldest goes first.
  while (messages_.size() >= kMaxMessages) {
    if (GameObject* oldest = messages_.front().get()) {
      oldest->SetActive(false);
      engine().Destroy(oldest);
    }
    messages_.pop_front();
  }
  GameObject* row = GameObject::CreateUI("Message" + std::to_string(nextMessage_++), uMessageOutput.get());
  Text* line = widgets::Label(row->transform(), "Text", text, {0, 0, 100, kMessageRow}, theme::kSmallSize,
                              theme::kTextOnDark, TextAnchor::MiddleLeft);
  line->rectTransform()->Stretch(16, 0, 16, 0);
  line->raycastTarget = false;
  messages_.emplace_back(row);
  // Oldest at the top, the list scrolled to the newest.
  auto* list = dynamic_cast<RectTransform*>(uMessageOutput.get());
  const float width = list ? list->sizeDelta.x : 0;
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    if (GameObject* m = messages_[i].get()) {
      m->rectTransform()->Place({0, 1}, {0, -static_cast<float>(i) * kMessageRow}, {width, kMessageRow}, {0, 1});
    }
  }
  if (list) {
    const float total = static_cast<float>(messages_.size()) * kMessageRow;
    list->sizeDelta.y = total;
    auto* viewport = dynamic_cast<RectTransform*>(list->parent());
    const float shown = viewport ? viewport->WorldRect().height : total;
    list->anchoredPosition.y = std::max(0.0f, total - shown);
  }
}

void VideoChatUI::UpdateFrame(const webrtc::Frame& frame, bool isRemote) {
  ShowFor(isRemote ? remote : local, isRemote ? uRemoteVideoImage.get() : uLocalVideoImage.get(), frame, isRemote);
}

void VideoChatUI::ShowFor(VideoSide& side, Image* image, const webrtc::Frame& frame, bool isRemote) {
  if (frame.width <= 0 || frame.height <= 0) return;
  const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
  if (!side.texture || side.texture->width() != frame.width || side.texture->height() != frame.height) {
    Debug::Log("Creating new texture with resolution " + std::to_string(frame.width) + "x" +
               std::to_string(frame.height) + " Format:" + FormatName(frame.format));
    if (frame.format == webrtc::FramePixelFormat::YUY2) Debug::LogWarning("YUY2 texture is set. This is only for testing");
    side.texture = std::make_shared<Texture2D>(frame.width, frame.height);
    side.texture->name = isRemote ? "RemoteVideo" : "LocalVideo";
    if (image) image->sprite = Sprite::Create(side.texture, side.texture->name);
  }
  std::vector<std::uint8_t>& out = side.texture->pixels();
  if (frame.format == webrtc::FramePixelFormat::ABGR) {
    if (frame.buffer.size() < pixels * 4) return;
    std::copy_n(frame.buffer.begin(), pixels * 4, out.begin());
  } else {
    FromYuy2(frame.buffer, out, pixels);
  }
  side.texture->MarkChanged();
  if (image) {
    if (!image->sprite || image->sprite->texture != side.texture) image->sprite = Sprite::Create(side.texture, side.texture->name);
    if (isRemote) image->rectTransform()->Stretch();
    image->color = Color::white();
    image->gameObject()->SetActive(true);
    Turn(image, isRemote ? -frame.rotation : frame.rotation);
  }
  side.hasVideo = true;
  side.width = frame.width;
  side.height = frame.height;
  side.format = frame.format;
  ++side.frameCounter;
  ++side.framesTotal;
}

void VideoChatUI::ClearLocalVideo() {
  local = {};
  if (uLocalVideoImage) {
    uLocalVideoImage->sprite.reset();
    uLocalVideoImage->gameObject()->SetActive(false);
    Turn(uLocalVideoImage.get(), 0);
  }
}

void VideoChatUI::ClearRemoteVideo() {
  remote = {};
  if (uRemoteVideoImage) {
    uRemoteVideoImage->sprite = uNoCameraTexture;
    // The placeholder stands small in the middle of where the partner's picture goes.
    const Rect area = remoteVideoParent ? remoteVideoParent->rectTransform()->WorldRect() : Rect{};
    const float inset = std::max(0.0f, std::min(area.width, area.height) / 2 - 160);
    uRemoteVideoImage->rectTransform()->Stretch(inset, inset, inset, inset);
    uRemoteVideoImage->gameObject()->SetActive(true);
    Turn(uRemoteVideoImage.get(), 0);
  }
}

std::string VideoChatUI::Describe(const char* label, const VideoSide& side) const {
  if (!side.hasVideo) return std::string(label) + "no video";
  return std::string(label) + std::to_string(side.width) + "x" + std::to_string(side.height) + FormatName(side.format) +
         " FPS:" + std::to_string(side.fps);
}

void VideoChatUI::Update() {
  const double now = engine().time().unscaledTime;
  if (fpsStart_ < 0) fpsStart_ = now;
  if (now - fpsStart_ > 1) {
    const double elapsed = now - fpsStart_;
    for (VideoSide* side : {&local, &remote}) {
      side->fps = static_cast<int>(std::lround(side->frameCounter / elapsed));
      side->frameCounter = 0;
    }
    fpsStart_ = now;
  }
  if (uVideoOverlay && uVideoOverlay->activeSelf()) {
    if (uOverlayInfo) uOverlayInfo->text = Describe("Local:", local) + "\n" + Describe("Remote:", remote);
    mVideoOverlayTimeout -= engine().time().unscaledDeltaTime;
    if (mVideoOverlayTimeout <= 0) SetActive(uVideoOverlay, false);
  }
}

}  // namespace qp
