#include "comms/VideoCallScreens.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "shell/Call.h"
#include "shell/Digits.h"
#include "shell/MenuPanel.h"
#include "shell/SlidePanel.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

constexpr float kW = Canvas::kWidth;
constexpr float kH = Canvas::kHeight;
constexpr float kMargin = 40;
constexpr float kControl = 130;
// The controls stand clear of the banner ad along the foot of the screen.
constexpr float kControlsY = 200;
constexpr float kChatY = kControlsY + kControl + 30, kChatH = 340;
constexpr float kVideoY = kChatY + kChatH + 30, kVideoH = kH - 160 - kVideoY;
const Color kVideoBack = Color::Hex(0x0B111C);

Image* Icon(Transform* parent, const std::shared_ptr<Sprite>& sprite, float inset) {
  GameObject* picture = GameObject::CreateUI("Icon", parent);
  picture->rectTransform()->Stretch(inset, inset, inset, inset);
  auto* image = picture->AddComponent<Image>();
  image->sprite = sprite;
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// A round button with an icon.
Button* IconButton(Transform* parent, const std::string& name, Rect rect, Color color, const std::shared_ptr<Sprite>& icon) {
  GameObject* go = widgets::Panel(parent, name, rect, color, rect.height / 2);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = go->GetComponent<Image>();
  Icon(go->transform(), icon, rect.width * 0.22f);
  return button;
}

// A picture filling its parent, its aspect kept.
Image* Picture(Transform* parent, const std::string& name) {
  GameObject* go = GameObject::CreateUI(name, parent);
  go->rectTransform()->Stretch();
  auto* image = go->AddComponent<Image>();
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

GameObject* Stretched(Transform* parent, const std::string& name) {
  GameObject* go = GameObject::CreateUI(name, parent);
  go->rectTransform()->Stretch();
  return go;
}

Slider* VolumeSlider(Transform* parent, Rect rect) {
  GameObject* track = widgets::Panel(parent, "VolumeSlider", rect, Color{1, 1, 1, 0.18f}, rect.height / 2);
  GameObject* fillArea = Stretched(track->transform(), "FillArea");
  GameObject* fill = widgets::Panel(fillArea->transform(), "Fill", {0, 0, rect.width, rect.height}, theme::kPrimary,
                                    rect.height / 2);
  fill->GetComponent<Image>()->raycastTarget = false;
  GameObject* handleArea = Stretched(track->transform(), "HandleArea");
  GameObject* handle = widgets::Panel(handleArea->transform(), "Handle", {0, 0, rect.height + 16, rect.height + 16},
                                      Color::white(), (rect.height + 16) / 2);
  handle->GetComponent<Image>()->raycastTarget = false;
  auto* slider = track->AddComponent<Slider>();
  slider->fillRect = fill->rectTransform();
  slider->handleRect = handle->rectTransform();
  return slider;
}

void BuildCallScreen(Transform* overlay, const ChatArt& art, VideoCallScreens& out) {
  Animator* animator = widgets::SlidingShade(overlay, "VideoChat");
  GameObject* root = animator->gameObject();
  auto* ui = root->AddComponent<VideoChatUI>();
  auto* chat = root->AddComponent<VideoChat>();
  ui->myAnim = animator;
  ui->mApp = chat;
  chat->mUi = ui;
  ui->speakerOnSprite = art.speakerOnIcon;
  ui->speakerOffSprite = art.speakerOffIcon;
  ui->uNoCameraTexture = art.noCameraPicture;
  Ref<VideoChatUI> self(ui);

  // In the call: the pictures, the messages under them and the controls at the foot of the screen.
  GameObject* inCall = widgets::FullPanel(root->transform(), "InCall", theme::kPanelDark);
  ui->uInCallBase = inCall;
  Transform* c = inCall->transform();
  widgets::Label(c, "Title", "Video Call", {kMargin, kH - 140, 500, 100}, theme::kTitleSize, theme::kTextOnDark,
                 TextAnchor::MiddleLeft, true);
  ui->statusText = widgets::Label(c, "Status", "", {kW - kMargin - 440, kH - 140, 440, 100}, theme::kBodySize,
                                  theme::kPrimary, TextAnchor::MiddleRight, true);
  GameObject* videoBase = GameObject::CreateUI("VideoBase", c);
  videoBase->rectTransform()->Place({0, 0}, {kMargin, kVideoY}, {kW - 2 * kMargin, kVideoH}, {0, 0});
  ui->uVideoBase = videoBase->rectTransform();
  GameObject* chatBase = GameObject::CreateUI("ChatBase", c);
  chatBase->rectTransform()->Place({0, 0}, {kMargin, kChatY}, {kW - 2 * kMargin, kChatH}, {0, 0});
  ui->uChatBase = chatBase->rectTransform();

  // The pictures: the partner's filling the panel, ours in its upper right corner.
  GameObject* videoPanel = widgets::Panel(videoBase->transform(), "VideoPanel", {0, 0, kW - 2 * kMargin, kVideoH}, kVideoBack, 24);
  videoPanel->rectTransform()->Stretch();
  ui->uVideoPanel = videoPanel->rectTransform();
  Transform* v = videoPanel->transform();
  GameObject* remote = Stretched(v, "Remote");
  ui->remoteVideoParent = remote;
  ui->uRemoteVideoImage = Picture(remote->transform(), "Picture");
  // A tap on the pictures shows what they are.
  auto* info = remote->AddComponent<Image>();
  info->color = Color{0, 0, 0, 0};
  auto* infoButton = remote->AddComponent<Button>();
  infoButton->targetGraphic = info;
  infoButton->onClick.AddListener(widgets::Call(self, &VideoChatUI::ShowOverlay));

  GameObject* local = GameObject::CreateUI("Local", v);
  local->rectTransform()->Place({1, 1}, {-24, -24}, {320, 240}, {1, 1});
  ui->localVideoParent = local;
  GameObject* localBack = widgets::Panel(local->transform(), "Back", {0, 0, 320, 240}, Color::Hex(0x1C2636), 16);
  localBack->rectTransform()->Stretch();
  localBack->GetComponent<Image>()->raycastTarget = false;
  ui->uLocalVideoImage = Picture(local->transform(), "Picture");
  GameObject* noCamera = Stretched(local->transform(), "NoCamera");
  Icon(noCamera->transform(), art.noCameraPicture, 50)->rectTransform()->Stretch(100, 70, 100, 30);
  widgets::Label(noCamera->transform(), "Text", "No camera", {0, 8, 320, 60}, theme::kSmallSize, theme::kTextOnDark,
                 TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  ui->noCameraNotice = noCamera;

  GameObject* off = Stretched(v, "VideoOff");
  ui->videoOffParent = off;
  Icon(off->transform(), art.noCameraPicture, 0)->rectTransform()->Stretch(290, 380, 290, 240);
  widgets::Label(off->transform(), "Text", "Video is switched off", {0, 300, kW - 2 * kMargin, 100}, theme::kBodySize,
                 theme::kTextOnDark, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;

  GameObject* overlayInfo = widgets::Panel(v, "Overlay", {24, kVideoH - 24 - 140, 560, 140}, Color{0, 0, 0, 0.6f}, 16);
  overlayInfo->rectTransform()->Place({0, 1}, {24, -24}, {560, 140}, {0, 1});
  overlayInfo->GetComponent<Image>()->raycastTarget = false;
  ui->uVideoOverlay = overlayInfo;
  ui->uOverlayInfo = widgets::Label(overlayInfo->transform(), "Info", "", {20, 0, 520, 140}, theme::kSmallSize,
                                    theme::kTextOnDark, TextAnchor::MiddleLeft);

  // The call's messages, and a line to send one.
  GameObject* chatPanel = widgets::Panel(chatBase->transform(), "ChatPanel", {0, 0, kW - 2 * kMargin, kChatH},
                                         Color{1, 1, 1, 0.08f}, 24);
  chatPanel->rectTransform()->Stretch();
  ui->uChatPanel = chatPanel->rectTransform();
  GameObject* viewport = GameObject::CreateUI("Messages", chatPanel->transform());
  viewport->rectTransform()->Stretch(0, 120, 0, 10);
  viewport->AddComponent<RectMask>();
  GameObject* rows = GameObject::CreateUI("Rows", viewport->transform());
  rows->rectTransform()->Place({0, 1}, {0, 0}, {kW - 2 * kMargin, 0}, {0, 1});
  ui->uMessageOutput = rows->transform();
  InputField* input = widgets::Input(chatPanel->transform(), "Input", "Say something", {16, 12, kW - 2 * kMargin - 220, 96});
  input->characterLimit = 200;
  ui->uMessageInputField = input;
  input->onSubmit.AddListener([self](const std::string&) {
    if (self) self->InputOnEndEdit();
  });
  widgets::TextButton(chatPanel->transform(), "SendButton", "Send", {kW - 2 * kMargin - 190, 12, 174, 96})
      ->onClick.AddListener(widgets::Call(self, &VideoChatUI::SendButtonPressed));

  // The controls.
  GameObject* controls = GameObject::CreateUI("Controls", c);
  controls->rectTransform()->Stretch();
  Transform* k = controls->transform();
  Button* camOff = IconButton(k, "VideoOffButton", {kMargin, kControlsY, kControl, kControl}, theme::kSecondary, art.cameraIcon);
  camOff->onClick.AddListener([self] {
    if (self) self->SetVideoStreamButton(false);
  });
  ui->videoOffButton = camOff->gameObject();
  Button* camOn = IconButton(k, "VideoOnButton", {kMargin, kControlsY, kControl, kControl}, Color::Hex(0x4B5563), art.cameraOffIcon);
  camOn->onClick.AddListener([self] {
    if (self) self->SetVideoStreamButton(true);
  });
  ui->videoOnButton = camOn->gameObject();
  Button* speaker = IconButton(k, "SpeakerButton", {kMargin + 160, kControlsY, kControl, kControl}, theme::kSecondary, art.speakerOnIcon);
  speaker->onClick.AddListener(widgets::Call(self, &VideoChatUI::OnSpeakerButtonPressed));
  ui->uLoudspeakerImage = speaker->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
  Slider* volume = VolumeSlider(k, {kMargin + 350, kControlsY + (kControl - 40) / 2, 300, 40});
  volume->onValueChanged.AddListener([self](float value) {
    if (self) self->OnVolumeChanged(value);
  });
  ui->uVolumeSlider = volume;
  IconButton(k, "FullscreenButton", {kW - kMargin - 2 * kControl - 30, kControlsY, kControl, kControl}, theme::kSecondary,
             art.fullscreenIcon)
      ->onClick.AddListener(widgets::Call(self, &VideoChatUI::Fullscreen));
  Button* end = widgets::TextButton(k, "EndButton", "End", {kW - kMargin - kControl, kControlsY, kControl, kControl}, theme::kDanger,
                                    theme::kTextOnDark);
  end->onClick.AddListener(widgets::Call(self, &VideoChatUI::ShutdownButtonPressed));

  // Full screen: the pictures over the whole screen, the messages low on them, a way back.
  GameObject* full = widgets::FullPanel(root->transform(), "Fullscreen", kVideoBack);
  ui->uFullscreenPanel = full;
  GameObject* videoFull = Stretched(full->transform(), "VideoBaseFullscreen");
  ui->uVideoBaseFullscreen = videoFull->rectTransform();
  GameObject* chatFull = GameObject::CreateUI("ChatBaseFullscreen", full->transform());
  chatFull->rectTransform()->Place({0, 0}, {kMargin, kControlsY}, {kW - 2 * kMargin - 170, kChatH}, {0, 0});
  ui->uChatBaseFullscreen = chatFull->rectTransform();
  IconButton(full->transform(), "ExitFullscreenButton", {kW - kMargin - kControl, kControlsY, kControl, kControl},
             theme::kSecondary, art.fullscreenIcon)
      ->onClick.AddListener(widgets::Call(self, &VideoChatUI::Fullscreen));

  // Not used by the call's flow: a set-up step before joining by hand.
  GameObject* setup = GameObject::CreateUI("Setup", root->transform());
  setup->rectTransform()->Stretch();
  ui->uSetupPanel = setup;

  out.chat = chat;
  out.ui = ui;
}

void BuildUnlockPanel(Transform* overlay, VideoCallScreens& out) {
  constexpr float kCardH = 760;
  auto panel = widgets::BuildMenuPanel<VideoCallUnlockPanelController>(overlay, "VideoCallUnlock", kCardH, "Video Calls",
                                                                       &VideoCallUnlockPanelController::CloseVideoUnlockPanel);
  Transform* card = panel.card->transform();
  const float w = widgets::kCardContent;
  widgets::Label(card, "Info", "Video calls open at level 10, or now for " +
                                   shell::GroupedDigits(VideoCallUnlockPanelController::kDefaultCoinsToUnlock) + " coins.",
                 {widgets::kCardInset, kCardH - 360, w, 200}, theme::kBodySize, theme::kText);
  GameObject* buy = GameObject::CreateUI("CoinBuy", card);
  buy->rectTransform()->Stretch();
  widgets::Coin(buy->transform(), {widgets::kCardInset + 170, 250, 80, 80});
  widgets::Label(buy->transform(), "Price", shell::GroupedDigits(VideoCallUnlockPanelController::kDefaultCoinsToUnlock),
                 {widgets::kCardInset + 270, 250, 400, 80}, theme::kHeadingSize, theme::kText, TextAnchor::MiddleLeft, true);
  widgets::TextButton(buy->transform(), "BuyButton", "Unlock", {widgets::kCardInset, 70, w, theme::kButtonHeight})
      ->onClick.AddListener(widgets::Call(panel.self, &VideoCallUnlockPanelController::CoinBuyButtonClicked));
  GameObject* poor = GameObject::CreateUI("NotEnoughCoins", card);
  poor->rectTransform()->Stretch();
  widgets::Label(poor->transform(), "Text", "Not enough coins", {widgets::kCardInset, 200, w, 120}, theme::kHeadingSize,
                 theme::kDanger, TextAnchor::MiddleCenter, true);
  panel.controller->coinBuyHolder = buy;
  panel.controller->notEnoughCoinsHolder = poor;
  out.unlock = panel.controller;
}

void BuildBanner(Transform* overlay, VideoCallScreens& out) {
  GameObject* root = widgets::Panel(overlay, "VideoCallNotification", {60, 1480, kW - 120, 250}, theme::kPanelDark);
  Animator* animator = widgets::SlidingPanel(root);
  auto* banner = root->AddComponent<VideoCallNotificationController>();
  banner->animController = animator;
  banner->notificationText = widgets::Label(root->transform(), "Text", "", {30, 130, kW - 180, 110}, theme::kBodySize,
                                            theme::kTextOnDark, TextAnchor::MiddleCenter, true);
  banner->notificationText->bestFit = true;
  GameObject* buttons = GameObject::CreateUI("Buttons", root->transform());
  buttons->rectTransform()->Stretch();
  Ref<VideoCallNotificationController> self(banner);
  const float bw = (kW - 120 - 90) / 2;
  widgets::TextButton(buttons->transform(), "AcceptButton", "Accept", {30, 24, bw, 100}, theme::kPrimary)
      ->onClick.AddListener(widgets::Call(self, &VideoCallNotificationController::AcceptVideoCallButton));
  widgets::TextButton(buttons->transform(), "RejectButton", "Reject", {60 + bw, 24, bw, 100}, theme::kDanger,
                      theme::kTextOnDark)
      ->onClick.AddListener(widgets::Call(self, &VideoCallNotificationController::RejectVideoCallButton));
  banner->buttonHolder = buttons;
  out.banner = banner;
}

}  // namespace

VideoCallScreens BuildVideoCallScreens(Transform* overlay, const ChatArt& art) {
  VideoCallScreens out;
  BuildUnlockPanel(overlay, out);
  BuildCallScreen(overlay, art, out);
  BuildBanner(overlay, out);
  return out;
}

}  // namespace qp
