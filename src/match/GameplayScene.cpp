#include "match/GameplayScene.h"

#include <functional>
#include <map>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "comms/AudioChatController.h"
#include "comms/ChatPanelBuilder.h"
#include "comms/ChatPanelController.h"
#include "comms/QuillopVoice.h"
#include "comms/VoiceCallPanelBuilder.h"
#include "comms/VideoCallScreens.h"
#include "match/CameraManager.h"
#include "match/DiceManager.h"
#include "match/GameBGManager.h"
#include "match/GameManager.h"
#include "match/GameplayHUDManager.h"
#include "match/LudoBoardManager.h"
#include "match/MatchArt.h"
#include "match/MultiTouch.h"
#include "match/PauseMenuPanelController.h"
#include "match/RollingDie.h"
#include "match/TimeKeeper.h"
#include "match/TutorialManager.h"
#include "shell/Pulse.h"
#include "shell/SlidePanel.h"
#include "shell/Widgets.h"

namespace qp {

namespace {

// ---- layout (canvas units, origin bottom-left) ----

constexpr float kW = Canvas::kWidth;
// Seat panels: two rows of two, above and below the board.
constexpr float kSeatW = 495, kSeatH = 230, kSeatMargin = 30, kSeatGap = 30;
// A seat is 230 high, so the bottom row covers 160 to 390 and the top row 1530 to 1760. That
// leaves 1140 units between them for the board and 30 below the top bar at 1790.
constexpr float kBottomRowY = 160, kTopRowY = 1530;
// Must stay below the seat height of 230, since BuildSeat centres it there: (230 - 185) / 2 leaves
// 22.5 above and below. The die of 150 then has 17.5 to spare on each side.
constexpr float kDicePlace = 185;  // the square where the die sits in a seat panel
constexpr float kDiceSize = 150;
constexpr float kTopBarY = 1790, kTopButton = 110;

// BuildSeat mirrors its whole layout by this value.
enum class Side { Left, Right };  // where the panel stands; its die place faces the middle of the screen

struct SlotPlace {
  Rect rect;
  Side side;
};
// The four places around the board in seating order from the local player: bottom-left (the local
// player's own corner of the turned board), top-left, top-right, bottom-right.
constexpr std::array<SlotPlace, 4> kSlots = {{
    {{kSeatMargin, kBottomRowY, kSeatW, kSeatH}, Side::Left},
    {{kSeatMargin, kTopRowY, kSeatW, kSeatH}, Side::Left},
    {{kSeatMargin + kSeatW + kSeatGap, kTopRowY, kSeatW, kSeatH}, Side::Right},
    {{kSeatMargin + kSeatW + kSeatGap, kBottomRowY, kSeatW, kSeatH}, Side::Right},
}};

// Perspective that fits the 15-square board between the two rows of seat panels from the fixed view.
constexpr float kCameraFov = 50;
// The rim of the board's base around its grid, in world units.
constexpr float kBoardRim = 0.4f;

// Both tables are indexed by a colour's numeric value, in the order red, blue, green, yellow. The
// board's start nodes, start rotations and the art arrays are read in the same order, so a change
// has to be made in all of them.
const std::array<Color, 4> kBody = {theme::kRed, theme::kBlue, theme::kGreen, theme::kYellow};
const std::array<Color, 4> kDark = {theme::kRedDark, theme::kBlueDark, theme::kGreenDark, theme::kYellowDark};

// A seat's name, whose animator's "Blink" (the seat's turn) is drawn as a slow flash to the highlight.
void BlinkingName(Text* name) {
  auto* animator = name->gameObject()->AddComponent<Animator>(AnimatorController::NameBlink());
  auto* pulse = name->gameObject()->AddComponent<Pulse>();
  pulse->gate = animator;
  pulse->gateState = "Blink";
  pulse->graphic = name;
  pulse->restColor = name->color;
  pulse->pulseColor = theme::kPrimary;
  pulse->period = 0.9f;
  pulse->swell = 0.08f;
}

// The arrow at a seat whose die waits for a press: it beats, so a waiting screen visibly moves.
Text* WaitingArrow(Transform* panel, bool left, Rect rect, int size) {
  Text* arrow = widgets::Label(panel, "Arrow", left ? "\u25B6" : "\u25C0", rect, size, theme::kPrimary);
  auto* pulse = arrow->gameObject()->AddComponent<Pulse>();
  pulse->period = 0.8f;
  pulse->swell = 0.3f;
  return arrow;
}

// The result's star or sad face, above the result's text; it swells and sways while it is shown.
GameObject* Emblem(Transform* card, const std::string& name, std::shared_ptr<Sprite> picture, float swell, float sway) {
  GameObject* emblem = GameObject::CreateUI(name, card);
  emblem->rectTransform()->Place({0, 0}, {(kW - 180) / 2 - 130, 580}, {260, 240}, {0, 0});
  auto* image = emblem->AddComponent<Image>();
  image->sprite = std::move(picture);
  image->preserveAspect = true;
  image->raycastTarget = false;
  auto* pulse = emblem->AddComponent<Pulse>();
  pulse->period = 1.6f;
  pulse->swell = swell;
  pulse->swayDegrees = sway;
  return emblem;
}

// Objects are built inactive and switched on once everything is wired, so each component wakes up
// with its fields set, as a loaded scene does.
class Builder {
 public:
  explicit Builder(Engine& engine) : art_(MatchArt::For(engine)), chatArt_(ChatArt::For(engine)) {}

  // Call this before adding components, so that they do not wake half wired. Children need no call
  // of their own, because an inactive root keeps everything beneath it asleep.
  GameObject* Root(GameObject* object) {
    object->SetActive(false);
    roots_.push_back(object);
    return object;
  }
  void ActivateAll() {
    // Roots wake in the order they were registered: the board comes first, and the gameplay canvas
    // with the HUD comes before the overlay canvas whose panels it hides.
    for (GameObject* root : roots_) root->SetActive(true);
  }

  LudoBoardManager* BuildBoard(const BoardDefinition& board, bool drawn);
  DiceController* BuildDice(Transform* parent);
  // The display around a board whose base reaches `boardHalfSize` from its centre.
  void BuildDisplay(float boardHalfSize);

 private:
  InfoHolder BuildSeat(Transform* parent, const std::string& name, const SlotPlace& place);
  InfoHolderOnline BuildOnlineSeat(Transform* parent, const std::string& name, const SlotPlace& place);
  void BuildSeatChat(GameObject* panel, InfoHolderOnline& seat, bool left, bool above);
  void BuildOnlineSeats(Transform* canvas, GameplayHUDManager* hud);
  // The voice-call and video-call buttons of a two-player seat, low beside its token (where the local
  // seat has its automatic-turn dots, which the opponent's seat never shows).
  std::pair<GameObject*, GameObject*> BuildCallButtons(const InfoHolderOnline& seat, bool left);
  template <class Banner>
  Banner* BuildBanner(Transform* overlay, const std::string& name, float y, Color color);
  void BuildTopBar(Transform* canvas, PauseMenuPanelController* pauseMenu);
  GameOverPanelController* BuildResult(Transform* overlay);
  PlayerDetailsPanelController* BuildPlayerCard(Transform* overlay);
  PauseMenuPanelController* BuildPauseMenu(Transform* overlay, GameplayHUDManager* hud);
  void BuildTutorial(Transform* overlay);
  GameObject* Card(Transform* parent, const std::string& name, float height);

  const MatchArt& art_;
  const ChatArt& chatArt_;
  std::vector<GameObject*> roots_;
};

// The squares as the window draws them: tiles on a base, the yards and the centre in the colours.
void DrawBoard(const BoardDefinition& board, Transform* boardTransform, const std::map<std::string, Node*>& nodes,
               const MatchArt& art) {
  auto tile = [&](const std::string& name, Vector3 at, Vector2 size, Color color, int order) {
    GameObject* go = GameObject::Create(name, boardTransform);
    go->transform()->localPosition = at;
    auto* mesh = go->AddComponent<MeshRenderer>();
    mesh->shape = MeshRenderer::Shape::Tile;
    mesh->size = {size.x, 0.02f, size.y};
    mesh->color = color;
    mesh->sortingOrder = order;
    return mesh;
  };
  const float side = board.gridSize + kBoardRim;
  tile("BoardBase", {0, -0.05f, 0}, {side, side}, theme::kPanelDark, 0);
  std::array<Color, 4> light = kBody;
  for (Color& c : light) c = {c.r + (1 - c.r) * 0.7f, c.g + (1 - c.g) * 0.7f, c.b + (1 - c.b) * 0.7f, 1};
  Vector3 centre;
  for (std::size_t c = 0; c < 4; ++c) {
    Vector3 yard;
    for (const std::string& name : board.startNodes[c]) yard += board.WorldPosition(*board.Find(name)) / 4;
    tile(std::string("Yard") + ColorCode(static_cast<PlayerColor>(c)), yard + Vector3{0, -0.03f, 0}, {5.8f, 5.8f},
         kBody[c], 1);
    tile(std::string("YardInner") + ColorCode(static_cast<PlayerColor>(c)), yard + Vector3{0, -0.02f, 0}, {4.2f, 4.2f},
         theme::kPanel, 2);
  }
  std::map<std::string, std::size_t> entries;  // entry square -> colour
  for (std::size_t c = 0; c < 4; ++c) entries[board.Find(board.startNodes[c][0])->next] = c;
  int ends = 0;
  for (const NodeSpec& spec : board.nodes) {
    if (spec.type != NodeType::END) continue;
    centre += board.WorldPosition(spec);
    ++ends;
  }
  if (ends > 0) tile("Centre", centre / static_cast<float>(ends) + Vector3{0, -0.03f, 0}, {3, 3}, theme::kPanelDark, 1);

  for (const NodeSpec& spec : board.nodes) {
    GameObject* go = nodes.at(spec.name)->gameObject();
    auto* mesh = go->AddComponent<MeshRenderer>();
    const auto colour = static_cast<std::size_t>(spec.color);
    mesh->shape = MeshRenderer::Shape::Tile;
    mesh->size = {0.92f, 0.02f, 0.92f};
    mesh->sortingOrder = 3;
    mesh->color = theme::kPanel;
    switch (spec.type) {
      case NodeType::SPAWN:
        mesh->shape = MeshRenderer::Shape::Disc;
        mesh->size = {0.86f, 0.02f, 0.86f};
        mesh->color = light[colour];
        mesh->outlineColor = kDark[colour];
        break;
      case NodeType::HOME: mesh->color = kBody[colour]; break;
      case NodeType::END:
        mesh->color = kBody[colour];
        mesh->size = {1.0f, 0.02f, 1.0f};
        break;
      default:
        if (auto entry = entries.find(spec.name); entry != entries.end()) mesh->color = light[entry->second];
        else if (spec.safe) mesh->color = theme::kDivider;
        break;
    }
    if (spec.safe && spec.type != NodeType::SPAWN) {
      // A star on every safe square.
      GameObject* star = GameObject::Create("Star", go->transform());
      star->transform()->localPosition = {0, 0.02f, 0};
      auto* picture = star->AddComponent<MeshRenderer>();
      picture->shape = MeshRenderer::Shape::Tile;
      picture->size = {0.84f, 0.01f, 0.84f};
      picture->sprite = art.safeStar;
      picture->sortingOrder = 4;
    }
  }
}

LudoBoardManager* Builder::BuildBoard(const BoardDefinition& board, bool drawn) {
  GameObject* boardObject = Root(GameObject::Create("Board"));
  auto* manager = boardObject->AddComponent<LudoBoardManager>();
  std::map<std::string, Node*> byName;
  for (const NodeSpec& spec : board.nodes) {
    GameObject* go = GameObject::Create(spec.name, boardObject->transform());
    go->transform()->localPosition = board.WorldPosition(spec);
    Node* node = go->AddComponent<Node>(spec.type, spec.color, spec.safe, spec.positionPercent);
    byName[spec.name] = node;
    manager->allNodes.emplace_back(node);
  }
  for (const NodeSpec& spec : board.nodes) {
    Node* node = byName[spec.name];
    if (!spec.next.empty()) node->nextNode = byName[spec.next];
    if (!spec.branch.empty()) node->branchNode = byName[spec.branch];
  }
  if (drawn) DrawBoard(board, boardObject->transform(), byName, art_);
  std::array<std::array<Ref<Node>, 4>*, 4> starts = {&manager->startNodesRed, &manager->startNodesBlue,
                                                     &manager->startNodesGreen, &manager->startNodesYellow};
  for (std::size_t c = 0; c < 4; ++c) {
    for (std::size_t i = 0; i < 4; ++i) (*starts[c])[i] = byName[board.startNodes[c][i]];
  }
  manager->startRotRed = board.startRotations[0];
  manager->startRotBlue = board.startRotations[1];
  manager->startRotGreen = board.startRotations[2];
  manager->startRotYellow = board.startRotations[3];
  manager->tokenRed = {kBody[0], kDark[0], drawn};
  manager->tokenBlue = {kBody[1], kDark[1], drawn};
  manager->tokenGreen = {kBody[2], kDark[2], drawn};
  manager->tokenYellow = {kBody[3], kDark[3], drawn};
  manager->tokenHolder = Root(GameObject::Create("Tokens"))->transform();
  manager->selectButtonLayer = Root(widgets::Canvas("TokenCanvas", 5))->transform();
  return manager;
}

DiceController* Builder::BuildDice(Transform* parent) {
  GameObject* holder = GameObject::CreateUI("DiceHolder", parent);
  holder->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {kDiceSize, kDiceSize});
  GameObject* diceObject = GameObject::CreateUI("Dice", holder->transform());
  diceObject->rectTransform()->Stretch();
  auto* dice = diceObject->AddComponent<DiceController>();
  auto* button = diceObject->AddComponent<Button>();

  GameObject* face = GameObject::CreateUI("Face", diceObject->transform());
  face->rectTransform()->Stretch();
  auto* faceImage = face->AddComponent<Image>();
  faceImage->sprite = art_.diceFaces[5];
  faceImage->preserveAspect = true;

  GameObject* rolling = GameObject::CreateUI("Rolling", diceObject->transform());
  rolling->rectTransform()->Stretch();
  auto* rollingImage = rolling->AddComponent<Image>();
  rollingImage->sprite = art_.rollingDice;
  rollingImage->preserveAspect = true;
  auto* animator = rolling->AddComponent<Animator>(AnimatorController::DiceRoll());
  auto* tumble = rolling->AddComponent<RollingDie>();
  tumble->image = rollingImage;
  tumble->faces = art_.diceFaces;

  button->targetGraphic = faceImage;
  button->onClick.AddListener([dice] { dice->RollDice(); });
  dice->diceImage = faceImage;
  dice->diceSprites = art_.diceFaces;
  dice->readySprite = art_.diceReady;
  dice->dice3DAnim = rolling;
  dice->diceButton = button;
  dice->diceAnimator = animator;
  dice->redDice = theme::kRed;
  dice->blueDice = theme::kBlue;
  dice->greenDice = theme::kGreen;
  dice->yellowDice = theme::kYellow;

  GameObject* managers = Root(GameObject::Create("DiceManager"));
  managers->AddComponent<DiceManager>()->dice = dice;
  return dice;
}

InfoHolder Builder::BuildSeat(Transform* parent, const std::string& name, const SlotPlace& place) {
  InfoHolder seat;
  GameObject* panel = widgets::Panel(parent, name, place.rect, theme::kPanelDark);
  const bool left = place.side == Side::Left;
  const float w = place.rect.width;
  const float diceX = left ? w - kDicePlace - 20 : 20;
  const float tokenX = left ? 20 : w - 20 - 110;
  const float nameX = left ? 20 : w - 20 - 270;

  seat.infoPanel = panel;
  seat.nameText = widgets::Label(panel->transform(), "Name", "", {nameX, 160, 270, 56}, theme::kBodySize,
                                 theme::kTextOnDark, left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, true);
  seat.nameText->bestFit = true;
  BlinkingName(seat.nameText.get());

  GameObject* token = GameObject::CreateUI("Token", panel->transform());
  token->rectTransform()->Place({0, 0}, {tokenX, 30}, {110, 110}, {0, 0});
  seat.tokenImage = token->AddComponent<Image>();
  seat.tokenImage->preserveAspect = true;

  GameObject* dicePlace = GameObject::CreateUI("DicePlace", panel->transform());
  dicePlace->rectTransform()->Place({0, 0}, {diceX, (kSeatH - kDicePlace) / 2}, {kDicePlace, kDicePlace}, {0, 0});
  seat.diceHolderImage = dicePlace->AddComponent<Image>();
  seat.diceParent = dicePlace->rectTransform();

  const float arrowX = left ? diceX - 60 : diceX + kDicePlace + 10;
  seat.indicatorArrow = WaitingArrow(panel->transform(), left, {arrowX, (kSeatH - 60) / 2, 50, 60}, 48)->gameObject();
  return seat;
}

// An online seat: the name across the top; below it the picture in its turn ring on the outer side, the
// level, the token and the automatic-turn dots beside it, then the arrow and the die place on the side
// facing the middle of the screen.
InfoHolderOnline Builder::BuildOnlineSeat(Transform* parent, const std::string& name, const SlotPlace& place) {
  constexpr float kRing = 140, kPicture = 96, kPlace = 170, kDot = 16, kDotGap = 22, kInfo = 125;
  constexpr float kRingY = 22, kPlaceY = 4;
  InfoHolderOnline seat;
  GameObject* panel = widgets::Panel(parent, name, place.rect, theme::kPanelDark);
  const bool left = place.side == Side::Left;
  const float w = place.rect.width;
  // x of a child `width` wide, `x` from the panel's outer edge.
  auto X = [&](float x, float width) { return left ? x : w - x - width; };
  auto ring = [&](const char* ringName, float outline, Color color) {
    GameObject* go = GameObject::CreateUI(ringName, panel->transform());
    go->rectTransform()->Place({0, 0}, {X(14, kRing), kRingY}, {kRing, kRing}, {0, 0});
    auto* image = go->AddComponent<Image>();
    image->shape = Image::Shape::Ring;
    image->outline = outline;
    image->color = color;
    // Drawn over the picture, which is the button that opens the player's card: taps pass through.
    image->raycastTarget = false;
    return image;
  };
  seat.infoPanel = panel;
  seat.nameText = widgets::Label(panel->transform(), "Name", "", {16, 178, w - 32, 46}, theme::kBodySize,
                                 theme::kTextOnDark, left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, true);
  seat.nameText->bestFit = true;
  BlinkingName(seat.nameText.get());

  GameObject* picture = GameObject::CreateUI("Picture", panel->transform());
  picture->rectTransform()->Place({0, 0}, {X(14 + (kRing - kPicture) / 2, kPicture), kRingY + (kRing - kPicture) / 2},
                                  {kPicture, kPicture}, {0, 0});
  seat.profileImage = picture->AddComponent<Image>();
  seat.profileImage->sprite = art_.avatar;
  seat.profileImage->preserveAspect = true;
  seat.profileButton = picture->AddComponent<Button>();
  seat.profileButton->targetGraphic = seat.profileImage;
  // A downloaded picture is square: the frame rounds it off.
  ring("Frame", (kRing - kPicture) / 2, theme::kPanelDark);
  ring("RingTrack", 9, Color{1, 1, 1, 0.14f});
  seat.timerImage = ring("TurnRing", 9, theme::kPrimary);
  seat.timerImage->type = Image::Type::Filled;
  seat.timerImage->fillMethod = Image::FillMethod::Radial360;
  seat.timerImage->fillOrigin = 2;
  seat.timerImage->fillAmount = 0;

  seat.levelText = widgets::Label(panel->transform(), "Level", "", {X(166, kInfo), 118, kInfo, 40}, theme::kSmallSize,
                                  theme::kDivider, left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
  GameObject* token = GameObject::CreateUI("Token", panel->transform());
  token->rectTransform()->Place({0, 0}, {X(166, 50), 62}, {50, 50}, {0, 0});
  seat.tokenImage = token->AddComponent<Image>();
  seat.tokenImage->preserveAspect = true;

  const float dotsW = (GameManager::kAutoTurns - 1) * kDotGap + kDot + 16;
  GameObject* dots = GameObject::CreateUI("AutoTurns", panel->transform());
  dots->rectTransform()->Place({0, 0}, {X(160, dotsW), 20}, {dotsW, 28}, {0, 0});
  GameObject* dotsBack = widgets::Panel(dots->transform(), "Background", {0, 0, dotsW, 28}, Color{0, 0, 0, 0.25f}, 14);
  seat.autoTurnIndicatorHolder = dots;
  seat.autoTurnIndicatorBGHolder = dotsBack;
  for (int i = 0; i < GameManager::kAutoTurns; ++i) {
    GameObject* dot = GameObject::CreateUI("Dot" + std::to_string(i), dots->transform());
    dot->rectTransform()->Place({0, 0}, {8 + i * kDotGap, 6}, {kDot, kDot}, {0, 0});
    auto* image = dot->AddComponent<Image>();
    image->shape = Image::Shape::Ellipse;
    image->color = theme::kPrimary;
    seat.autoTurnIndicators.emplace_back(dot);
  }

  GameObject* dicePlace = GameObject::CreateUI("DicePlace", panel->transform());
  dicePlace->rectTransform()->Place({0, 0}, {X(w - 14 - kPlace, kPlace), kPlaceY}, {kPlace, kPlace}, {0, 0});
  seat.diceHolderImage = dicePlace->AddComponent<Image>();
  seat.diceParent = dicePlace->rectTransform();
  seat.indicatorArrow = WaitingArrow(panel->transform(), left,
                                     {X(w - 14 - kPlace - 40, 36), kPlaceY + (kPlace - 60) / 2, 36, 60}, 40)
                            ->gameObject();
  BuildSeatChat(panel, seat, left, place.rect.y < Canvas::kHeight / 2);
  return seat;
}

// The local seat's chat button, and the bubbles of what the seat's player says, standing beside the
// seat on the side of the board: text next to the seat, then the emoji and the voice message.
void Builder::BuildSeatChat(GameObject* panel, InfoHolderOnline& seat, bool left, bool above) {
  constexpr float kButton = 52, kTextH = 124, kEmoji = 150, kVoiceW = 360, kVoiceH = 110, kGap = 14;
  const float w = panel->rectTransform()->sizeDelta.x, h = panel->rectTransform()->sizeDelta.y;
  auto X = [&](float x, float width) { return left ? x : w - x - width; };
  // y of a bubble `height` tall whose near edge is `distance` from the seat.
  auto Y = [&](float distance, float height) { return above ? h + distance : -distance - height; };
  Transform* p = panel->transform();

  GameObject* chatButton = widgets::Panel(p, "ChatButton", {X(218, kButton), 60, kButton, kButton}, theme::kPrimary,
                                          kButton / 2);
  auto* button = chatButton->AddComponent<Button>();
  button->targetGraphic = chatButton->GetComponent<Image>();
  GameObject* icon = GameObject::CreateUI("Icon", chatButton->transform());
  icon->rectTransform()->Stretch(13, 13, 13, 13);
  auto* iconImage = icon->AddComponent<Image>();
  iconImage->sprite = chatArt_.chatIcon;
  iconImage->raycastTarget = false;
  seat.chatButton = chatButton;

  GameObject* text = widgets::Panel(p, "ChatMsgBubble", {0, Y(kGap, kTextH), w, kTextH}, Color::white(), 36);
  text->GetComponent<Image>()->raycastTarget = false;
  text->GetComponent<Image>()->outline = 4;
  text->GetComponent<Image>()->outlineColor = theme::kPrimary;
  seat.chatMsgBubble = text;
  seat.chatMsgText = widgets::Label(text->transform(), "Text", "", {0, 0, w, kTextH}, theme::kBodySize, theme::kText);
  seat.chatMsgText->rectTransform()->Stretch(24, 8, 24, 8);
  seat.chatMsgText->bestFit = true;

  const float second = kGap + kTextH + kGap;
  GameObject* emoji = widgets::Panel(p, "ChatEmojiBubble", {X(0, kEmoji), Y(second, kEmoji), kEmoji, kEmoji},
                                     Color::white(), kEmoji / 2);
  emoji->GetComponent<Image>()->raycastTarget = false;
  emoji->GetComponent<Image>()->outline = 4;
  emoji->GetComponent<Image>()->outlineColor = theme::kPrimary;
  GameObject* picture = GameObject::CreateUI("Emoji", emoji->transform());
  picture->rectTransform()->Stretch(14, 14, 14, 14);
  seat.chatEmojiImage = picture->AddComponent<Image>();
  seat.chatEmojiImage->preserveAspect = true;
  seat.chatEmojiImage->raycastTarget = false;
  seat.chatEmojiBubble = emoji;

  GameObject* voice = widgets::Panel(p, "ChatAudioBubble",
                                     {X(kEmoji + kGap, kVoiceW), Y(second + (kEmoji - kVoiceH) / 2, kVoiceH), kVoiceW, kVoiceH},
                                     theme::kPrimary, kVoiceH / 2);
  auto* play = voice->AddComponent<Button>();
  play->targetGraphic = voice->GetComponent<Image>();
  GameObject* disc = widgets::Panel(voice->transform(), "PlayIcon", {12, 12, kVoiceH - 24, kVoiceH - 24}, theme::kPanelDark,
                                    (kVoiceH - 24) / 2);
  disc->GetComponent<Image>()->raycastTarget = false;
  GameObject* triangle = GameObject::CreateUI("Icon", disc->transform());
  triangle->rectTransform()->Stretch(20, 20, 20, 20);
  auto* triangleImage = triangle->AddComponent<Image>();
  triangleImage->sprite = chatArt_.playIcon;
  triangleImage->raycastTarget = false;
  widgets::Label(voice->transform(), "Text", "Voice message", {kVoiceH, 0, kVoiceW - kVoiceH - 16, kVoiceH},
                 theme::kSmallSize, theme::kPrimaryText, TextAnchor::MiddleLeft, true);
  seat.chatAudioBubble = voice;
}

std::pair<GameObject*, GameObject*> Builder::BuildCallButtons(const InfoHolderOnline& seat, bool left) {
  constexpr float kButton = 50, kY = 8;
  Transform* p = seat.infoPanel->transform();
  const float w = seat.infoPanel->rectTransform()->sizeDelta.x;
  auto make = [&](const std::string& name, float x, Color color, const std::shared_ptr<Sprite>& icon) {
    GameObject* go = widgets::Panel(p, name, {left ? x : w - x - kButton, kY, kButton, kButton}, color, kButton / 2);
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = go->GetComponent<Image>();
    GameObject* picture = GameObject::CreateUI("Icon", go->transform());
    picture->rectTransform()->Stretch(10, 10, 10, 10);
    auto* image = picture->AddComponent<Image>();
    image->sprite = icon;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return go;
  };
  return {make("AudioCallButton", 166, Color::Hex(0x2E9E5B), chatArt_.phoneIcon),
          make("VideoCallButton", 224, theme::kSecondary, chatArt_.videoIcon)};
}

void Builder::BuildOnlineSeats(Transform* canvas, GameplayHUDManager* hud) {
  GameObject* two = GameObject::CreateUI("On2P", canvas);
  two->rectTransform()->Stretch();
  auto* twoSeats = two->AddComponent<OnTwoPPanelController>();
  twoSeats->pOne = BuildOnlineSeat(two->transform(), "PlayerOne", kSlots[0]);
  twoSeats->pTwo = BuildOnlineSeat(two->transform(), "PlayerTwo", kSlots[2]);
  twoSeats->pOne.profileButton->onClick.AddListener([twoSeats] { twoSeats->ShowProfileP1(); });
  twoSeats->pTwo.profileButton->onClick.AddListener([twoSeats] { twoSeats->ShowProfileP2(); });
  for (const InfoHolderOnline* seat : {&twoSeats->pOne, &twoSeats->pTwo}) {
    seat->chatButton->GetComponent<Button>()->onClick.AddListener([twoSeats] { twoSeats->ShowChatPanel(); });
    seat->chatAudioBubble->GetComponent<Button>()->onClick.AddListener([twoSeats] { twoSeats->PlayAudioButtonPress(); });
  }
  std::tie(twoSeats->pOneAudioCallButton, twoSeats->pOneVideoButton) = BuildCallButtons(twoSeats->pOne, kSlots[0].side == Side::Left);
  std::tie(twoSeats->pTwoAudioCallButton, twoSeats->pTwoVideoButton) = BuildCallButtons(twoSeats->pTwo, kSlots[2].side == Side::Left);
  for (const Ref<GameObject>* button : {&twoSeats->pOneAudioCallButton, &twoSeats->pTwoAudioCallButton}) {
    (*button)->GetComponent<Button>()->onClick.AddListener([twoSeats] { twoSeats->RequestAudioCall(); });
  }
  for (const Ref<GameObject>* button : {&twoSeats->pOneVideoButton, &twoSeats->pTwoVideoButton}) {
    (*button)->GetComponent<Button>()->onClick.AddListener([twoSeats] { twoSeats->RequestVideoCall(); });
  }

  GameObject* multi = GameObject::CreateUI("OnMultiP", canvas);
  multi->rectTransform()->Stretch();
  auto* multiSeats = multi->AddComponent<OnMultiPPanelController>();
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    multiSeats->infoPanels[i] = BuildOnlineSeat(multi->transform(), "Slot" + std::to_string(i), kSlots[i]);
    const InfoHolderOnline& seat = multiSeats->infoPanels[i];
    seat.chatButton->GetComponent<Button>()->onClick.AddListener([multiSeats] { multiSeats->ShowChatPanel(); });
    seat.chatAudioBubble->GetComponent<Button>()->onClick.AddListener([multiSeats] { multiSeats->PlayAudioButtonPress(); });
  }
  twoSeats->dhRed = multiSeats->dhRed = art_.diceHolders[0];
  twoSeats->dhBlue = multiSeats->dhBlue = art_.diceHolders[1];
  twoSeats->dhGreen = multiSeats->dhGreen = art_.diceHolders[2];
  twoSeats->dhYellow = multiSeats->dhYellow = art_.diceHolders[3];
  hud->on2PUIController = twoSeats;
  hud->onMultiPUIController = multiSeats;
}

// A banner across the screen that slides in on "Open" and out on "Close", passing touches through.
template <class Banner>
Banner* Builder::BuildBanner(Transform* overlay, const std::string& name, float y, Color color) {
  GameObject* root = widgets::Panel(overlay, name, {90, y, kW - 180, 120}, color);
  Animator* animator = widgets::SlidingPanel(root, true);
  auto* banner = root->AddComponent<Banner>();
  banner->animController = animator;
  banner->notificationText = widgets::Label(root->transform(), "Text", "", {30, 0, kW - 240, 120}, theme::kBodySize,
                                            theme::kTextOnDark, TextAnchor::MiddleCenter, true);
  return banner;
}

GameObject* Builder::Card(Transform* parent, const std::string& name, float height) {
  // Centred vertically, with 90 units free on either side. Contents are placed relative to the
  // card, whose width is kW - 180; that is why centred items below start at (kW - 180) / 2 minus
  // half their own width.
  GameObject* card = widgets::Panel(parent, name, {90, (Canvas::kHeight - height) / 2, kW - 180, height});
  return card;
}

void Builder::BuildTopBar(Transform* canvas, PauseMenuPanelController* pauseMenu) {
  GameObject* bar = GameObject::CreateUI("TopBar", canvas);
  bar->rectTransform()->Stretch();
  Button* pause = widgets::TextButton(bar->transform(), "PauseButton", "II", {30, kTopBarY, kTopButton, kTopButton},
                                      theme::kPanel, theme::kText, theme::kHeadingSize);
  Button* view = widgets::TextButton(bar->transform(), "CameraButton", "View",
                                     {kW - 30 - 160, kTopBarY, 160, kTopButton}, theme::kPanel, theme::kText);
  // The menu has to exist before the bar is built, since the handler keeps its pointer.
  pause->onClick.AddListener([pauseMenu] { pauseMenu->Toggle(); });
  view->onClick.AddListener([] {
    // Looked up at the moment of the tap, so the button needs no link to the camera and does
    // nothing without a manager.
    if (CameraManager::reference) CameraManager::reference->ToggleCameraMode();
  });
}

GameOverPanelController* Builder::BuildResult(Transform* overlay) {
  GameObject* root = GameObject::CreateUI("GameOver", overlay);
  root->rectTransform()->Stretch();
  auto* result = root->AddComponent<GameOverPanelController>();
  result->animator = root->AddComponent<Animator>();

  auto panel = [&](const std::string& name, Ref<Text>& header, Ref<GameObject>& win, Ref<GameObject>& lose) {
    GameObject* p = widgets::FullPanel(root->transform(), name, theme::kShade);
    GameObject* card = Card(p->transform(), "Card", 1000);
    header = widgets::Label(card->transform(), "Header", "", {40, 840, kW - 260, 90}, theme::kTitleSize, theme::kText,
                            TextAnchor::MiddleCenter, true);
    win = Emblem(card->transform(), "WinAnim", art_.winEmblem, 0.12f, 8);
    lose = Emblem(card->transform(), "LoseAnim", art_.loseEmblem, 0, 7);
    Button* menu = widgets::TextButton(card->transform(), "Menu", "Main Menu", {(kW - 180) / 2 - 220, 50, 440,
                                                                                  theme::kButtonHeight});
    menu->onClick.AddListener([] {
      if (GameplayHUDManager::reference) GameplayHUDManager::reference->LoadScene();
    });
    return card;
  };

  // A second button beside the way back, which moves over to the right to make room.
  auto besideMenu = [&](GameObject* card, const std::string& name, const std::string& label,
                        std::function<void()> action) {
    RectTransform* menu = card->transform()->Find("Menu")->gameObject()->rectTransform();
    menu->anchoredPosition.x = (kW - 180) / 2 + 20;
    menu->sizeDelta.x = 380;
    Button* button = widgets::TextButton(card->transform(), name, label, {(kW - 180) / 2 - 400, 50, 380,
                                                                          theme::kButtonHeight},
                                         theme::kSecondary, theme::kTextOnDark);
    button->onClick.AddListener(std::move(action));
    return button;
  };

  GameObject* card2 = panel("Panel2P", result->headerText2P, result->winAnim2P, result->loseAnim2P);
  result->panel2P = card2->transform()->parent()->gameObject();
  result->bodyText = widgets::Label(card2->transform(), "Body", "", {40, 360, kW - 260, 200}, theme::kHeadingSize,
                                    theme::kText, TextAnchor::MiddleCenter, true);

  auto rows = [&](GameObject* card, std::vector<Ref<GameObject>>& holders, std::vector<Ref<Text>>& names,
                  std::vector<Ref<Text>>* coins) {
    for (int i = 0; i < 4; ++i) {
      const float y = 540 - i * 110.0f;
      GameObject* row = widgets::Panel(card->transform(), "Row" + std::to_string(i), {60, y, kW - 300, 96},
                                       theme::kDivider, 20);
      widgets::Label(row->transform(), "Rank", std::to_string(i + 1), {10, 0, 80, 96}, theme::kHeadingSize,
                     theme::kText, TextAnchor::MiddleCenter, true);
      Text* name = widgets::Label(row->transform(), "Name", "", {100, 0, coins ? 420.0f : 640.0f, 96}, theme::kBodySize,
                                  theme::kText, TextAnchor::MiddleLeft);
      name->bestFit = true;
      holders.emplace_back(row);
      names.emplace_back(name);
      if (coins) {
        coins->emplace_back(widgets::Label(row->transform(), "Coins", "", {540, 0, 200, 96}, theme::kBodySize,
                                           theme::kText, TextAnchor::MiddleRight, true));
      }
    }
  };
  GameObject* cardMulti = panel("PanelMultiP", result->headerTextMP, result->winAnimMP, result->loseAnimMP);
  result->panelMultiP = cardMulti->transform()->parent()->gameObject();
  rows(cardMulti, result->infoHolders, result->nameTexts, nullptr);
  // An offline result offers the same match again beside the way back, with a line above them.
  for (GameObject* card : {card2, cardMulti}) {
    besideMenu(card, "PlayAgain", "Play Again", [] {
      if (GameManager::reference) GameManager::reference->PlayAgain();
    });
    Text* note = widgets::Label(card->transform(), "Note", "", {50, 185, kW - 280, 50}, theme::kSmallSize, theme::kTextMuted);
    note->bestFit = true;
    result->notes.emplace_back(note);
  }
  GameObject* cardOnline = panel("PanelOnline", result->headerTextOnline, result->winAnimOnline, result->loseAnimOnline);
  result->onlineP = cardOnline->transform()->parent()->gameObject();
  rows(cardOnline, result->infoHoldersOnline, result->nameTextsOnline, &result->coinTextsOnline);
  // Online: "Verify dice" beside the way back, and its answer above them.
  result->verifyButton = besideMenu(cardOnline, "VerifyDice", "Verify dice", [] {
                           if (GameManager::reference) GameManager::reference->VerifyDice();
                         })->gameObject();
  result->verifyText = widgets::Label(cardOnline->transform(), "DiceVerdict", "", {50, 172, kW - 280, 36},
                                      theme::kSmallSize - 4, theme::kText, TextAnchor::MiddleCenter);
  result->verifyText->bestFit = true;
  // The ranking lists leave room for their four rows: the animation sits higher up.
  for (GameObject* card : {cardMulti, cardOnline}) {
    for (const char* anim : {"WinAnim", "LoseAnim"}) {
      card->transform()->Find(anim)->gameObject()->rectTransform()->Place({0, 0}, {(kW - 180) / 2 - 80, 685},
                                                                          {160, 150}, {0, 0});
    }
  }
  return result;
}

PlayerDetailsPanelController* Builder::BuildPlayerCard(Transform* overlay) {
  Animator* animator = widgets::SlidingShade(overlay, "PlayerDetails");
  GameObject* root = animator->gameObject();
  auto* details = root->AddComponent<PlayerDetailsPanelController>();
  details->animator = animator;

  GameObject* card = Card(root->transform(), "Card", 760);
  details->pProfileImage = widgets::PictureFrame(card->transform(), "Picture", {(kW - 180) / 2 - 110, 480, 220, 220},
                                                 theme::kDivider);
  details->pNameText = widgets::Label(card->transform(), "Name", "", {40, 380, kW - 260, 80}, theme::kHeadingSize,
                                      theme::kText, TextAnchor::MiddleCenter, true);
  widgets::Label(card->transform(), "CoinsLabel", "Coins", {60, 290, 300, 70}, theme::kBodySize, theme::kTextMuted,
                 TextAnchor::MiddleLeft);
  details->pCoinsText = widgets::Label(card->transform(), "Coins", "", {360, 290, 480, 70}, theme::kBodySize,
                                       theme::kText, TextAnchor::MiddleRight, true);
  widgets::Label(card->transform(), "XPLabel", "Level", {60, 210, 300, 70}, theme::kBodySize, theme::kTextMuted,
                 TextAnchor::MiddleLeft);
  details->pXPText = widgets::Label(card->transform(), "XP", "", {360, 210, 480, 70}, theme::kBodySize, theme::kText,
                                    TextAnchor::MiddleRight, true);
  // Online, another player can be asked to be a buddy; the button stays hidden for anyone else.
  Button* buddy = widgets::TextButton(card->transform(), "BuddyRequest", "\u263A ADD BUDDY",
                                      {50, 50, (kW - 180) / 2 - 70, theme::kButtonHeight}, theme::kSecondary,
                                      theme::kTextOnDark);
  buddy->onClick.AddListener([details] { details->BuddyRequestButton(); });
  details->buddyRequestButton = buddy->gameObject();
  Button* close = widgets::TextButton(card->transform(), "Close", "Close", {(kW - 180) / 2 + 20, 50,
                                                                           (kW - 180) / 2 - 70, theme::kButtonHeight});
  close->onClick.AddListener([details] { details->ClosePlayerDetailsPanel(); });
  return details;
}

PauseMenuPanelController* Builder::BuildPauseMenu(Transform* overlay, GameplayHUDManager* hud) {
  Animator* animator = widgets::SlidingShade(overlay, "PauseMenu");
  GameObject* root = animator->gameObject();
  auto* menu = root->AddComponent<PauseMenuPanelController>();
  menu->animator = animator;

  GameObject* card = Card(root->transform(), "Card", 680);
  widgets::Label(card->transform(), "Title", "Paused", {40, 530, kW - 260, 100}, theme::kTitleSize, theme::kText,
                 TextAnchor::MiddleCenter, true);
  menu->hintText = widgets::Label(card->transform(), "Hint", PauseMenuPanelController::kPausedText,
                                  {40, 450, kW - 260, 70}, theme::kSmallSize, theme::kTextMuted);
  Button* resume = widgets::TextButton(card->transform(), "Resume", "Resume",
                                       {(kW - 180) / 2 - 250, 290, 500, theme::kButtonHeight});
  Button* leave = widgets::TextButton(card->transform(), "Leave", "Leave Match",
                                      {(kW - 180) / 2 - 250, 110, 500, theme::kButtonHeight}, theme::kDanger,
                                      theme::kTextOnDark);
  resume->onClick.AddListener([menu] { menu->Toggle(); });
  leave->onClick.AddListener([hud] { hud->LeaveGameButton(); });
  return menu;
}

void Builder::BuildTutorial(Transform* overlay) {
  struct Page {
    const char* title;
    const char* body;
  };
  // The loop below takes its count from this table, so a page can be added by raising the array
  // size and adding an entry.
  static constexpr std::array<Page, 3> kPages = {{
      {"Roll the die", "Tap the die when it waits at your seat. A six brings a token out of its yard and gives "
                       "you another roll; three sixes in a row and the roll is lost."},
      {"Walk home", "Tokens run round the board in the direction of play and turn into the column of their own "
                    "colour. The last square is reached only with the exact number."},
      {"Capture and block", "Land on a lone rival token to send it back to its yard and roll again. Two of your "
                            "tokens on a square block it; the safe squares are shared by everyone."},
  }};
  GameObject* root = GameObject::CreateUI("Tutorial", overlay);
  root->rectTransform()->Stretch();
  // The manager gets a root of its own, while the pages stay on the overlay canvas; only tutPanels
  // connects the two.
  auto* tutorial = Root(GameObject::Create("TutorialManager"))->AddComponent<TutorialManager>();
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    GameObject* page = widgets::FullPanel(root->transform(), "Page" + std::to_string(i), theme::kShade);
    GameObject* card = Card(page->transform(), "Card", 760);
    widgets::Label(card->transform(), "Title", kPages[i].title, {40, 600, kW - 260, 100}, theme::kTitleSize,
                   theme::kText, TextAnchor::MiddleCenter, true);
    widgets::Label(card->transform(), "Body", kPages[i].body, {60, 220, kW - 300, 360}, theme::kBodySize, theme::kText,
                   TextAnchor::UpperCenter);
    Button* skip = widgets::TextButton(card->transform(), "Skip", "Skip", {60, 60, 320, theme::kButtonHeight},
                                       theme::kDivider, theme::kText);
    // With three pages, the first two say "Next" and the last says "Got it". The handler is the
    // same on each of them, so ending the tutorial after the last page is left to
    // ShowNextTutorial.
    Button* next = widgets::TextButton(card->transform(), "Next", i + 1 < kPages.size() ? "Next" : "Got it",
                                       {kW - 180 - 60 - 320, 60, 320, theme::kButtonHeight});
    next->onClick.AddListener([tutorial] { tutorial->ShowNextTutorial(); });
    // Skipping also closes the page on screen.
    skip->onClick.AddListener([tutorial, page = Ref<GameObject>(page)] {
      tutorial->SaveAndCloseTutorial();
      if (page) page->SetActive(false);
    });
    // Appended in reading order, so a page's index here is its place in the tutorial.
    tutorial->tutPanels.emplace_back(page);
  }
}

void Builder::BuildDisplay(float boardHalfSize) {
  // The camera: looking down at the board from the fixed view, tiltable to the orbit view.
  GameObject* cameraObject = Root(GameObject::Create("Main Camera"));
  cameraObject->tag = "MainCamera";
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = kCameraFov;
  camera->backgroundColor = theme::kBackground;
  // Yaw 0 and pitch 50 for the orbit view, read back by the camera manager from Euler X and Y.
  cameraObject->transform()->localRotation = Quaternion::Euler(0, 50, 0);
  auto* cameraManager = cameraObject->AddComponent<CameraManager>();
  cameraManager->defaultMode = CameraMode::FIXED;
  // The whole board, with a margin at the sides, between the two rows of seat panels.
  cameraManager->frame = {kSeatMargin, kBottomRowY + kSeatH + 30, kW - 2 * kSeatMargin,
                          kTopRowY - 30 - (kBottomRowY + kSeatH + 30)};
  cameraManager->boardHalfSize = boardHalfSize;
  Root(GameObject::Create("MultiTouch"))->AddComponent<MultiTouch>();

  GameObject* canvas = Root(widgets::Canvas("GameplayCanvas", 10));
  auto* hud = canvas->AddComponent<GameplayHUDManager>();
  hud->redTokenSprite = art_.tokens[0];
  hud->blueTokenSprite = art_.tokens[1];
  hud->greenTokenSprite = art_.tokens[2];
  hud->yellowTokenSprite = art_.tokens[3];

  GameObject* two = GameObject::CreateUI("Off2P", canvas->transform());
  two->rectTransform()->Stretch();
  auto* twoSeats = two->AddComponent<OffTwoPPanelController>();
  auto wire = [](const InfoHolder& seat, Ref<GameObject>& panel, Ref<Text>& name, Ref<Image>& token,
                 Ref<RectTransform>& dicePlace, Ref<Image>& holder, Ref<GameObject>& arrow) {
    panel = seat.infoPanel;
    name = seat.nameText;
    token = seat.tokenImage;
    dicePlace = seat.diceParent;
    holder = seat.diceHolderImage;
    arrow = seat.indicatorArrow;
  };
  wire(BuildSeat(two->transform(), "PlayerOne", kSlots[0]), twoSeats->pOneInfoPanel, twoSeats->pOneNameText,
       twoSeats->pOneTokenImage, twoSeats->pOneDiceParent, twoSeats->pOneDiceHolderImage, twoSeats->pOneIndicatorArrow);
  wire(BuildSeat(two->transform(), "PlayerTwo", kSlots[2]), twoSeats->pTwoInfoPanel, twoSeats->pTwoNameText,
       twoSeats->pTwoTokenImage, twoSeats->pTwoDiceParent, twoSeats->pTwoDiceHolderImage, twoSeats->pTwoIndicatorArrow);

  GameObject* multi = GameObject::CreateUI("OffMultiP", canvas->transform());
  multi->rectTransform()->Stretch();
  auto* multiSeats = multi->AddComponent<OffMultiPPanelController>();
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    multiSeats->infoPanels[i] = BuildSeat(multi->transform(), "Slot" + std::to_string(i), kSlots[i]);
  }
  twoSeats->dhRed = multiSeats->dhRed = art_.diceHolders[0];
  twoSeats->dhBlue = multiSeats->dhBlue = art_.diceHolders[1];
  twoSeats->dhGreen = multiSeats->dhGreen = art_.diceHolders[2];
  twoSeats->dhYellow = multiSeats->dhYellow = art_.diceHolders[3];
  hud->off2PUIController = twoSeats;
  hud->offMultiPUIController = multiSeats;
  BuildOnlineSeats(canvas->transform(), hud);

  // The die waits in the middle of the screen until the first turn moves it to a seat.
  DiceController* dice = BuildDice(canvas->transform());
  hud->diceHolder = dice->transform()->parent()->gameObject()->rectTransform();
  // Why a roll moved nothing, over the mover's seat panel for a moment.
  GameObject* notice = widgets::Panel(canvas->transform(), "RollNotice", {0, 0, 440, 90}, theme::kPrimary, 45);
  notice->GetComponent<Image>()->raycastTarget = false;
  hud->rollNotice = notice;
  hud->rollNoticeText = widgets::Label(notice->transform(), "Text", "", {20, 0, 400, 90}, theme::kBodySize,
                                       theme::kPrimaryText, TextAnchor::MiddleCenter, true);
  hud->rollNoticeText->bestFit = true;
  hud->rollNoticeText->raycastTarget = false;

  GameObject* overlay = Root(widgets::Canvas("OverlayCanvas", 20));
  GameObject* waiting = widgets::FullPanel(overlay->transform(), "WaitingToStart", theme::kShade);
  GameObject* waitingCard = Card(waiting->transform(), "Card", 420);
  widgets::Label(waitingCard->transform(), "Title", "Get ready", {40, 260, kW - 260, 100}, theme::kTitleSize,
                 theme::kText, TextAnchor::MiddleCenter, true);
  widgets::Label(waitingCard->transform(), "Text", "Waiting for the other players...", {40, 90, kW - 260, 120},
                 theme::kBodySize, theme::kTextMuted);
  GameObject* lost = widgets::FullPanel(overlay->transform(), "ConnectionLost", theme::kShade);
  GameObject* lostCard = Card(lost->transform(), "Card", 620);
  widgets::Label(lostCard->transform(), "Text", "Connection lost", {40, 440, kW - 260, 120}, theme::kTitleSize,
                 theme::kText, TextAnchor::MiddleCenter, true);
  widgets::Label(lostCard->transform(), "Body", "The game server has stopped answering.", {60, 250, kW - 300, 150},
                 theme::kBodySize, theme::kTextMuted);
  widgets::TextButton(lostCard->transform(), "Menu", "Main Menu", {(kW - 180) / 2 - 220, 70, 440, theme::kButtonHeight})
      ->onClick.AddListener([hud] { hud->LoadScene(); });
  hud->waitingToStartPanel = waiting;
  hud->connectionLostPanel = lost;
  hud->goPanelController = BuildResult(overlay->transform());
  hud->playerDetailsController = BuildPlayerCard(overlay->transform());
  ChatPanelController* chat = BuildChatPanel(overlay->transform(), chatArt_);
  hud->chatController = chat;
  hud->emojiSprites = chatArt_.emojis;
  chat->audioController->onMessageReceived.AddListener([hud = Ref<GameplayHUDManager>(hud)](const std::string& uID) {
    if (hud) hud->ShowChatAudio(uID);
  });
  const VideoCallScreens video = BuildVideoCallScreens(overlay->transform(), chatArt_);
  hud->videoUnlockController = video.unlock;
  hud->videoNotificationController = video.banner;
  hud->videoChat = video.chat;
  hud->videoChatUI = video.ui;
  video.chat->showCallButtons = [hud = Ref<GameplayHUDManager>(hud)](bool) {
    if (hud) hud->VideoCallEnded();
  };
  hud->connectionNotificationController =
      BuildBanner<ConnectionNotificationController>(overlay->transform(), "ConnectionNotification", 1380, theme::kDanger);
  hud->leaveNotificationController =
      BuildBanner<LeaveNotificationPanel>(overlay->transform(), "LeaveNotification", 1240, theme::kSecondary);
  hud->audioCallNotificationController = BuildAudioCallBanner(overlay->transform());
  QuillopVoice* voice = BuildVoiceCallPanel(overlay->transform(), chatArt_);
  hud->voiceCall = voice;
  voice->onCallEnded.AddListener([hud = Ref<GameplayHUDManager>(hud)] {
    if (hud) hud->AudioCallEnded();
  });
  BuildTopBar(canvas->transform(), BuildPauseMenu(overlay->transform(), hud));
  BuildTutorial(overlay->transform());
}

}  // namespace

void BuildGameplayScene(Engine& engine, const BoardDefinition& board, const GameplaySceneOptions& options) {
  Builder builder(engine);
  builder.BuildBoard(board, options.display);
  builder.Root(GameObject::Create("TimeKeeper"))->AddComponent<TimeKeeper>();
  if (options.display) {
    builder.BuildDisplay((board.gridSize + kBoardRim) / 2);
  } else {
    // Without the display the die sits on a canvas of its own.
    builder.BuildDice(builder.Root(widgets::Canvas("DiceCanvas", 10))->transform());
  }
  builder.ActivateAll();
}

void RegisterGameplayScene(Engine& engine, std::shared_ptr<const BoardDefinition> board, GameplaySceneOptions options) {
  // The callback holds its own share of the board and a copy of the options, so both stay valid
  // for as long as the scene is registered, and each load builds from the same definition.
  engine.sceneManager().Register({kGameplaySceneIndex, kGameplaySceneName,
                                  [board, options](Engine& e) { BuildGameplayScene(e, *board, options); }, {}});
}

bool RegisterGameplayScene(Engine& engine, std::string* error) {
  // If the board cannot be loaded, nothing is registered and the caller gets false; `error` is
  // handed to the loader for the reason.
  auto board = LoadBoardFile(engine.application().resourcesPath / "board.json", error);
  if (!board) return false;
  RegisterGameplayScene(engine, std::make_shared<const BoardDefinition>(std::move(*board)));
  return true;
}

void BuildMatchObjects(Engine&) {
  GameObject* manager = GameObject::Create("GameManager");
  // Added to an active object, so the manager can wake at once; no fields are set on it here.
  manager->AddComponent<GameManager>();
  GameObject* backdrops = GameObject::Create("GameBGManager");
  // Switched off while the list of backdrops is filled and on again afterwards, so the component
  // wakes with its backdrops in place. The Builder does the same for the scene, but this object is
  // not one of its roots.
  backdrops->SetActive(false);
  auto* bg = backdrops->AddComponent<GameBGManager>();
  bg->gameBGs = {
      {"Harbour", Color::Hex(0x1B2A41), Color::Hex(0x0F1A2B), Color::Hex(0x24385A)},
      {"Meadow", Color::Hex(0x3E6B48), Color::Hex(0x22412A), Color::Hex(0x4F8A5B)},
      {"Sandstone", Color::Hex(0xC9A66B), Color::Hex(0x8C6A3B), Color::Hex(0xD9BC85)},
      {"Dusk", Color::Hex(0x4B2E58), Color::Hex(0x22142B), Color::Hex(0x6A4479)},
  };
  backdrops->SetActive(true);
}

}  // namespace qp
