#include "match/OnTwoPPanelController.h"

#include "comms/VideoCallUnlockPanelController.h"
#include "engine/Animator.h"
#include "engine/Debug.h"
#include "match/GameplayHUDManager.h"
#include "match/TimeKeeper.h"
#include "online/SocketManager.h"

namespace qp {

namespace {

Animator* NameAnimator(const InfoHolderOnline& seat) {
  return seat.nameText ? seat.nameText->GetComponent<Animator>() : nullptr;
}

std::string PictureOf(const std::string& uid) {
  if (!SocketManager::Instance) return {};
  return SocketManager::Instance->GetProfilePicURL(uid).value_or(std::string());
}

TextAnchor MirroredAnchor(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
    case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
    case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
    case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
    case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
    case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
    default: return a;
  }
}

constexpr const char* kHideChat = "HideChatBubbles";
constexpr const char* kHideEmoji = "HideEmojiBubbles";
constexpr const char* kHideAudio = "HideAudioBubbles";

// Mirrors a seat's contents left to right, for a seat moved to the other side of the screen and row:
// what stands above the seat (its bubbles) then stands below it, and the other way round.
void Mirror(const InfoHolderOnline& seat) {
  if (!seat.infoPanel) return;
  RectTransform* panel = seat.infoPanel->rectTransform();
  const float width = panel->sizeDelta.x;
  const float height = panel->sizeDelta.y;
  for (Transform* child : panel->children()) {
    auto* rt = dynamic_cast<RectTransform*>(child);
    if (!rt) continue;
    rt->anchoredPosition.x = width - rt->anchoredPosition.x - rt->sizeDelta.x;
    const float y = rt->anchoredPosition.y;
    if (y >= height || y + rt->sizeDelta.y <= 0) rt->anchoredPosition.y = height - y - rt->sizeDelta.y;
    if (auto* label = rt->gameObject()->GetComponent<Text>()) label->alignment = MirroredAnchor(label->alignment);
  }
}

}  // namespace

OnTwoPPanelController::OnTwoPPanelController() {
  RegisterInvokable(kHideChat, [this] { HideBubbles(&InfoHolderOnline::chatMsgBubble); });
  RegisterInvokable(kHideEmoji, [this] { HideBubbles(&InfoHolderOnline::chatEmojiBubble); });
  RegisterInvokable(kHideAudio, [this] { HideBubbles(&InfoHolderOnline::chatAudioBubble); });
}

void OnTwoPPanelController::Awake() {
  online_seat::Hide(pOne);
  online_seat::Hide(pTwo);
  for (const Ref<GameObject>* button : {&pOneAudioCallButton, &pTwoAudioCallButton, &pOneVideoButton, &pTwoVideoButton}) {
    seats::SetShown(*button, false);
  }
}

std::array<seats::TurnMarks, 2> OnTwoPPanelController::Seats() const {
  return {{{p1Color, pOne.diceParent, pOne.indicatorArrow}, {p2Color, pTwo.diceParent, pTwo.indicatorArrow}}};
}

void OnTwoPPanelController::SetData(const std::string& _p1Name, const std::string& _p2Name,
                                    std::shared_ptr<Sprite> p1TokenSprite, std::shared_ptr<Sprite> p2TokenSprite,
                                    const std::string& pColor1, const std::string& pColor2, const std::string& myColor) {
  p1Name = _p1Name;
  p2Name = _p2Name;
  p1Color = pColor1;
  p2Color = pColor2;
  const bool oneLocal = myColor == pColor1;
  const bool twoLocal = !oneLocal && myColor == pColor2;
  online_seat::Fill(pOne, p1Name, p1Color, std::move(p1TokenSprite), seats::DiceHolderFor(*this, p1Color),
                    oneLocal);
  online_seat::Fill(pTwo, p2Name, p2Color, std::move(p2TokenSprite), seats::DiceHolderFor(*this, p2Color),
                    twoLocal);
  if (oneLocal || twoLocal) {
    toCallP2 = oneLocal;
    toCallP1 = twoLocal;
  }
  ToggleAudioCallButtons(true);
  ToggleVideoCallButtons(true);
  // The local seat stands in the local player's corner: seat two changes places with seat one.
  if (twoLocal != swapped_ && pOne.infoPanel && pTwo.infoPanel) {
    RectTransform* one = pOne.infoPanel->rectTransform();
    RectTransform* two = pTwo.infoPanel->rectTransform();
    std::swap(one->anchoredPosition, two->anchoredPosition);
    Mirror(pOne);
    Mirror(pTwo);
    swapped_ = twoLocal;
  }
}

void OnTwoPPanelController::SetProfileData(const std::string& _p1UserID, const std::string& _p2UserID,
                                           const std::string& _p1Coins, const std::string& _p2Coins,
                                           const std::string& _p1XP, const std::string& _p2XP) {
  p1UID = _p1UserID;
  p2UID = _p2UserID;
  p1Coins = _p1Coins;
  p2Coins = _p2Coins;
  p1XP = _p1XP;
  p2XP = _p2XP;
  p1PicURL = PictureOf(p1UID);
  p2PicURL = PictureOf(p2UID);
  online_seat::SetProfile(pOne, p1UID, p1Coins, p1XP, p1PicURL);
  online_seat::SetProfile(pTwo, p2UID, p2Coins, p2XP, p2PicURL);
  toCallerID = toCallP1 ? p1UID : p2UID;
}

void OnTwoPPanelController::ShowInfo() {
  seats::SetShown(pOne.infoPanel, true);
  seats::SetShown(pTwo.infoPanel, true);
}

void OnTwoPPanelController::HideInfo() {
  seats::SetShown(pOne.infoPanel, false);
  seats::SetShown(pTwo.infoPanel, false);
}

RectTransform* OnTwoPPanelController::GetDiceParent(const std::string& color) {
  return seats::DiceParentOf(Seats(), color, currentArrow);
}

void OnTwoPPanelController::BlinkPlayerName(const std::string& color) {
  seats::BlinkNames(NameAnimator(pOne), NameAnimator(pTwo), color == p1Color);
}

void OnTwoPPanelController::StartTimer(const std::string& color) {
  p1TimerActive = color == p1Color;
  p2TimerActive = !p1TimerActive;
  online_seat::SetRing(p1TimerActive ? pTwo : pOne, 0);
}

void OnTwoPPanelController::Update() {
  if (!TimeKeeper::reference) return;
  const float left = 1 - TimeKeeper::reference->GetTurnTimeNormalized();
  if (p1TimerActive) online_seat::SetRing(pOne, left);
  if (p2TimerActive) online_seat::SetRing(pTwo, left);
}

void OnTwoPPanelController::ShowIndicatorArrow() { seats::ShowOnlyArrow(Seats(), currentArrow); }

void OnTwoPPanelController::HideIndicatorArrow() { seats::HideArrows(Seats()); }

void OnTwoPPanelController::UpdateAutoTurnDisplay(int autoTurnsLeft, const std::string& color) {
  const int seat = seats::IndexOf(Seats(), color);
  if (seat >= 0) online_seat::ShowAutoTurns(seat == 0 ? pOne : pTwo, autoTurnsLeft);
}

// ---- chat ----

void OnTwoPPanelController::ShowChatPanel() {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->ShowChatPanel();
}

InfoHolderOnline* OnTwoPPanelController::SeatOfUser(const std::string& uID) {
  if (uID.empty()) return nullptr;
  if (uID == p1UID) return &pOne;
  if (uID == p2UID) return &pTwo;
  return nullptr;
}

void OnTwoPPanelController::HideBubbles(Ref<GameObject> InfoHolderOnline::*bubble) {
  seats::SetShown(pOne.*bubble, false);
  seats::SetShown(pTwo.*bubble, false);
}

void OnTwoPPanelController::ShowChatMessage(const std::string& uID, const std::string& chatMsg) {
  InfoHolderOnline* seat = SeatOfUser(uID);
  if (!seat) return;
  CancelInvoke(kHideChat);
  online_seat::ShowMessage(*seat, chatMsg);
  Invoke(kHideChat, kBubbleSeconds);
}

void OnTwoPPanelController::ShowChatMessage(const std::string& uID, std::shared_ptr<Sprite> emojiSprite) {
  InfoHolderOnline* seat = SeatOfUser(uID);
  if (!seat) return;
  CancelInvoke(kHideEmoji);
  online_seat::ShowEmoji(*seat, std::move(emojiSprite));
  Invoke(kHideEmoji, kBubbleSeconds);
}

void OnTwoPPanelController::ShowAudioMessage(const std::string& uID) {
  InfoHolderOnline* seat = SeatOfUser(uID);
  if (!seat) return;
  CancelInvoke(kHideAudio);
  seats::SetShown(seat->chatAudioBubble, true);
  Invoke(kHideAudio, kAudioBubbleSeconds);
}

void OnTwoPPanelController::PlayAudioButtonPress() {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->PlayAudioChat();
  CancelInvoke(kHideAudio);
  HideBubbles(&InfoHolderOnline::chatAudioBubble);
}

// ---- calls ----

void OnTwoPPanelController::RequestAudioCall() {
  Debug::Log("Emmiting AudioCallRequest");
  if (SocketManager::Instance) SocketManager::Instance->ChatMessageEmit(-4, toCallerID);
  ToggleAudioCallButtons(false);
  ToggleVideoCallButtons(false);
}

bool OnTwoPPanelController::CanRequestVideoCall() const { return VideoCallUnlockPanelController::VideoCallsAllowed(); }

void OnTwoPPanelController::RequestVideoCall() {
  if (!CanRequestVideoCall()) {
    if (GameplayHUDManager::reference) GameplayHUDManager::reference->ShowVideoCallUnlockPanel();
    return;
  }
  Debug::Log("Emitting VideoCallRequest");
  if (SocketManager::Instance) SocketManager::Instance->VideoCallRequestEmit(toCallerID);
  ToggleAudioCallButtons(false);
  ToggleVideoCallButtons(false);
}

void OnTwoPPanelController::ToggleCallButtons(const Ref<GameObject>& one, const Ref<GameObject>& two, bool toggleStatus) {
  if (toCallP1 == toCallP2) return;
  seats::SetShown(one, toCallP1 && toggleStatus);
  seats::SetShown(two, toCallP2 && toggleStatus);
}

void OnTwoPPanelController::ToggleAudioCallButtons(bool toggleStatus) {
  ToggleCallButtons(pOneAudioCallButton, pTwoAudioCallButton, toggleStatus);
}

void OnTwoPPanelController::ToggleVideoCallButtons(bool toggleStatus) {
  ToggleCallButtons(pOneVideoButton, pTwoVideoButton, toggleStatus);
}

}  // namespace qp
