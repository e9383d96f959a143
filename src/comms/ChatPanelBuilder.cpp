#include "comms/ChatPanelBuilder.h"

#include "comms/AudioChatController.h"
#include "comms/ChatPanelController.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "shell/SlidePanel.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

constexpr float kW = Canvas::kWidth;
constexpr float kCardH = 1200;  // its lowest 40 units below the screen, which hides the lower corners
constexpr float kMargin = 40;
constexpr float kRow = 130;
constexpr float kPhraseH = 120;

// A round button showing an icon.
Button* IconButton(Transform* parent, const std::string& name, Rect rect, Color color, const std::shared_ptr<Sprite>& icon) {
  GameObject* go = widgets::Panel(parent, name, rect, color, rect.height / 2);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = go->GetComponent<Image>();
  GameObject* picture = GameObject::CreateUI("Icon", go->transform());
  picture->rectTransform()->Stretch(rect.width * 0.2f, rect.height * 0.2f, rect.width * 0.2f, rect.height * 0.2f);
  auto* image = picture->AddComponent<Image>();
  image->sprite = icon;
  image->preserveAspect = true;
  image->raycastTarget = false;
  return button;
}

// A tab button: solid while chosen (and not interactable), faded otherwise.
Button* TabButton(Transform* parent, const std::string& name, const std::string& label, Rect rect) {
  Button* tab = widgets::TextButton(parent, name, label, rect, theme::kPrimary, theme::kPrimaryText);
  tab->colors.normal = Color{1, 1, 1, 0.35f};
  tab->colors.disabled = Color::white();
  return tab;
}

}  // namespace

ChatPanelController* BuildChatPanel(Transform* overlay, const ChatArt& art) {
  GameObject* root = widgets::SlidingShade(overlay, "ChatPanel")->gameObject();
  auto* chat = root->AddComponent<ChatPanelController>();
  auto* recorder = root->AddComponent<AudioChatController>();
  chat->audioController = recorder;
  recorder->chatController = chat;
  // The received voice messages play on a channel of their own.
  recorder->downloadAudioSource = GameObject::Create("VoiceMessage", root->transform())->AddComponent<AudioSource>();
  chat->animController = root->GetComponent<Animator>();

  GameObject* card = widgets::Panel(root->transform(), "Card", {0, -kMargin, kW, kCardH}, theme::kPanel, 48);
  Transform* c = card->transform();
  const float top = kCardH;
  widgets::Label(c, "Title", "Chat", {kMargin + 10, top - 130, 500, 100}, theme::kTitleSize, theme::kText,
                 TextAnchor::MiddleLeft, true);
  Button* close = widgets::TextButton(c, "CloseButton", "\u2715", {kW - kMargin - 110, top - 130, 110, 110},
                                      theme::kDivider, theme::kText, theme::kHeadingSize);
  close->onClick.AddListener([chat] { chat->CloseChatPanel(); });

  GameObject* tabs = GameObject::CreateUI("Tabs", c);
  tabs->rectTransform()->Stretch();
  const float tabW = (kW - 3 * kMargin) / 2;
  chat->chatTabButton = TabButton(tabs->transform(), "ChatTabButton", "Messages", {kMargin, top - 270, tabW, 110});
  chat->emojiTabButton =
      TabButton(tabs->transform(), "EmojiTabButton", "Emojis", {2 * kMargin + tabW, top - 270, tabW, 110});
  chat->chatTabButton->onClick.AddListener([chat] { chat->ChatTabButtonPress(); });
  chat->emojiTabButton->onClick.AddListener([chat] { chat->EmojiTabButtonPress(); });

  // The text tab: the quick phrases in two columns, above the input row.
  GameObject* chatTab = GameObject::CreateUI("ChatTab", c);
  chatTab->rectTransform()->Stretch();
  chat->chatTab = chatTab;
  for (std::size_t i = 0; i < kQuickPhrases.size(); ++i) {
    const float x = kMargin + static_cast<float>(i % 2) * (tabW + kMargin);
    const float y = top - 430 - static_cast<float>(i / 2) * (kPhraseH + 24);
    const std::string phrase = kQuickPhrases[i];
    Button* chip = widgets::TextButton(chatTab->transform(), "Phrase" + std::to_string(i), phrase, {x, y, tabW, kPhraseH},
                                       Color::white(), theme::kText);
    auto* frame = chip->GetComponent<Image>();
    frame->outline = 3;
    frame->outlineColor = theme::kDivider;
    chip->onClick.AddListener([chat, phrase] { chat->QuickChatButton(phrase); });
  }

  // The input row: the message, the recorder and the send button.
  GameObject* holder = GameObject::CreateUI("InputHolder", c);
  holder->rectTransform()->Stretch();
  chat->inputHolder = holder;
  Transform* h = holder->transform();
  const float rowY = kMargin + 130;
  const float sendW = 230, micX = kW - kMargin - sendW - 20 - kRow;
  chat->msgInput = widgets::Input(h, "Input", "Type a message", {kMargin, rowY, micX - 20 - kMargin, kRow});
  Button* send = widgets::TextButton(h, "SendButton", "Send", {kW - kMargin - sendW, rowY, sendW, kRow});
  send->onClick.AddListener([chat] { chat->SendButtonPress(); });
  Button* record = IconButton(h, "RecordButton", {micX, rowY, kRow, kRow}, theme::kSecondary, art.micIcon);
  record->onClick.AddListener([chat] { chat->MicButtonPress(); });
  chat->recordAudioButton = record->gameObject();
  Button* stop = IconButton(h, "StopButton", {micX, rowY, kRow, kRow}, theme::kDanger, art.stopIcon);
  stop->onClick.AddListener([chat] { chat->StopMicButtonPress(); });
  chat->stopAudioButton = stop->gameObject();
  // The recording's progress: a ring round the stop button that fills in 5 seconds.
  GameObject* ring = GameObject::CreateUI("Progress", stop->transform());
  ring->rectTransform()->Stretch(-12, -12, -12, -12);
  auto* progress = ring->AddComponent<Image>();
  progress->shape = Image::Shape::Ring;
  progress->outline = 9;
  progress->color = theme::kPrimary;
  progress->type = Image::Type::Filled;
  progress->fillMethod = Image::FillMethod::Radial360;
  progress->fillOrigin = 2;
  progress->raycastTarget = false;
  chat->audioRecordProgressImage = progress;
  GameObject* sending = widgets::Panel(h, "Sending", {micX - 30, rowY + 25, kRow + 60, kRow - 50}, theme::kPanelDark, 40);
  widgets::Label(sending->transform(), "Text", "Sending", {0, 0, kRow + 60, kRow - 50}, theme::kSmallSize,
                 theme::kTextOnDark, TextAnchor::MiddleCenter, true);
  chat->sendingImage = sending;

  // The emoji tab: a grid of four columns, locked when the balance cannot pay, and the line below it.
  GameObject* emojiTab = GameObject::CreateUI("EmojiTab", c);
  emojiTab->rectTransform()->Stretch();
  chat->emojiTab = emojiTab;
  GameObject* grid = GameObject::CreateUI("Grid", emojiTab->transform());
  grid->rectTransform()->Stretch();
  chat->emojiHolderCanvasGroup = grid->AddComponent<CanvasGroup>();
  constexpr float kCell = 210;
  const float gap = (kW - 2 * kMargin - 4 * kCell) / 3;
  for (std::size_t i = 0; i < art.emojis.size(); ++i) {
    const float x = kMargin + static_cast<float>(i % 4) * (kCell + gap);
    const float y = top - 310 - kCell - static_cast<float>(i / 4) * (kCell + 30);
    GameObject* cell = widgets::Panel(grid->transform(), "Emoji" + std::to_string(i), {x, y, kCell, kCell},
                                      Color::white(), kCell / 2);
    auto* button = cell->AddComponent<Button>();
    button->targetGraphic = cell->GetComponent<Image>();
    const int index = static_cast<int>(i);
    button->onClick.AddListener([chat, index] { chat->EmojiButtonPressed(index); });
    GameObject* picture = GameObject::CreateUI("Picture", cell->transform());
    picture->rectTransform()->Stretch(22, 22, 22, 22);
    auto* image = picture->AddComponent<Image>();
    image->sprite = art.emojis[i];
    image->preserveAspect = true;
    image->raycastTarget = false;
  }
  chat->emojiInfoText = widgets::Label(emojiTab->transform(), "Info", "", {kMargin, kMargin + 50, kW - 2 * kMargin, 90},
                                       theme::kBodySize, theme::kTextMuted, TextAnchor::MiddleCenter, true);
  return chat;
}

}  // namespace qp
