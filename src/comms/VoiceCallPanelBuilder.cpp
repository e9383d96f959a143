#include "comms/VoiceCallPanelBuilder.h"

#include "comms/AudioCallNotificationController.h"
#include "comms/QuillopVoice.h"
#include "engine/ui/Canvas.h"
#include "shell/SlidePanel.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

constexpr float kW = Canvas::kWidth;
const Color kCallGreen = Color::Hex(0x2E9E5B);

}  // namespace

QuillopVoice* BuildVoiceCallPanel(Transform* overlay, const ChatArt& art) {
  // Between the pause button (to 140) and the view button (from 890).
  constexpr float kX = 160, kY = 1776, kH = 138;
  constexpr float kBarW = kW - kX - 210;
  GameObject* root = widgets::Panel(overlay, "VoiceCallPanel", {kX, kY, kBarW, kH}, theme::kPanelDark, kH / 2);
  root->GetComponent<Image>()->outline = 4;
  root->GetComponent<Image>()->outlineColor = kCallGreen;
  Animator* animator = widgets::SlidingPanel(root);
  animator->hiddenOffset = {0, 400};
  auto* voice = root->AddComponent<QuillopVoice>();
  voice->myAnim = animator;
  Transform* r = root->transform();

  GameObject* icon = widgets::Panel(r, "Icon", {14, 14, kH - 28, kH - 28}, kCallGreen, (kH - 28) / 2);
  icon->GetComponent<Image>()->raycastTarget = false;
  GameObject* picture = GameObject::CreateUI("Picture", icon->transform());
  picture->rectTransform()->Stretch(22, 22, 22, 22);
  auto* image = picture->AddComponent<Image>();
  image->sprite = art.phoneIcon;
  image->preserveAspect = true;
  image->raycastTarget = false;

  constexpr float kText = kH + 4;
  constexpr float kEnd = kH - 20;
  const float textW = kBarW - kText - kEnd - 36;
  widgets::Label(r, "Title", "Voice call", {kText, 70, textW * 0.6f, 56}, theme::kBodySize, theme::kTextOnDark,
                 TextAnchor::MiddleLeft, true);
  voice->durationText = widgets::Label(r, "Duration", "", {kText + textW * 0.6f, 70, textW * 0.4f, 56},
                                       theme::kBodySize, kCallGreen, TextAnchor::MiddleRight, true);
  voice->mShownMessage = widgets::Label(r, "Status", "", {kText, 38, textW, 36}, theme::kSmallSize, theme::kDivider,
                                        TextAnchor::MiddleLeft);
  voice->versionText = widgets::Label(r, "Version", "", {kText, 10, textW, 26}, 20, theme::kTextMuted,
                                      TextAnchor::MiddleLeft);
  voice->versionText->bestFit = true;
  voice->mShownMessage->bestFit = true;

  GameObject* end = widgets::Panel(r, "EndButton", {kBarW - kEnd - 10, 10, kEnd, kEnd}, theme::kDanger, kEnd / 2);
  auto* endButton = end->AddComponent<Button>();
  endButton->targetGraphic = end->GetComponent<Image>();
  GameObject* endIcon = GameObject::CreateUI("Icon", end->transform());
  endIcon->rectTransform()->Stretch(22, 22, 22, 22);
  auto* endImage = endIcon->AddComponent<Image>();
  endImage->sprite = art.hangUpIcon;
  endImage->preserveAspect = true;
  endImage->raycastTarget = false;
  endButton->onClick.AddListener([voice] { voice->LeaveChannel(); });
  voice->leaveChannel = endButton;
  return voice;
}

AudioCallNotificationController* BuildAudioCallBanner(Transform* overlay) {
  // Below the connection and leave banners (1240 and up), over the board's upper half.
  constexpr float kX = 90, kY = 1060, kH = 150, kButtonsH = 130;
  constexpr float kBannerW = kW - 2 * kX;
  GameObject* root = widgets::Panel(overlay, "AudioCallNotification", {kX, kY, kBannerW, kH}, kCallGreen);
  Animator* animator = widgets::SlidingPanel(root);
  auto* banner = root->AddComponent<AudioCallNotificationController>();
  banner->animController = animator;
  banner->notificationText = widgets::Label(root->transform(), "Text", "", {40, 10, kBannerW - 80, kH - 20}, theme::kBodySize,
                                            theme::kTextOnDark, TextAnchor::MiddleCenter, true);
  banner->notificationText->bestFit = true;

  // The answer's row hangs under the strip, on a panel of its own.
  GameObject* buttons = widgets::Panel(root->transform(), "Buttons", {0, -kButtonsH + 20, kBannerW, kButtonsH},
                                       kCallGreen);
  const float bw = (kBannerW - 3 * 30) / 2;
  Button* accept = widgets::TextButton(buttons->transform(), "AcceptButton", "Accept", {30, 20, bw, 90},
                                       theme::kTextOnDark, kCallGreen);
  Button* reject = widgets::TextButton(buttons->transform(), "RejectButton", "Reject", {60 + bw, 20, bw, 90},
                                       theme::kDanger, theme::kTextOnDark);
  accept->onClick.AddListener([banner] { banner->AcceptAudioCallButton(); });
  reject->onClick.AddListener([banner] { banner->RejectAudioCallButton(); });
  banner->buttonHolder = buttons;
  return banner;
}

}  // namespace qp
