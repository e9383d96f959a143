#include "match/OnMultiPPanelController.h"

#include "engine/Debug.h"
#include "engine/Routine.h"
#include "match/GameplayHUDManager.h"
#include "match/TimeKeeper.h"
#include "online/SocketManager.h"

namespace qp {

void OnMultiPPanelController::Awake() {
  for (const InfoHolderOnline& seat : infoPanels) online_seat::Hide(seat);
  timerIndex = -1;
  activeInfoPanels.clear();
}

void OnMultiPPanelController::SetData(const std::vector<std::string>& pNames, const std::vector<std::string>& pColors,
                                      const std::vector<std::shared_ptr<Sprite>>& pTokenSprites,
                                      const std::string& myColor) {
  activeInfoPanels.clear();
  colorMap = seats::ColorMapFrom(myColor);
  if (colorMap.empty()) return;  // no map for another code
  for (const seats::Placement& placed : seats::PlaceByColor(colorMap, pColors)) {
    const std::size_t i = placed.player;
    InfoHolderOnline& seat = infoPanels[placed.place];
    online_seat::Fill(seat, i < pNames.size() ? pNames[i] : std::string(), pColors[i],
                      i < pTokenSprites.size() ? pTokenSprites[i] : nullptr,
                      seats::DiceHolderFor(*this, pColors[i]), pColors[i] == myColor);
    if (seat.profileButton) {
      const int index = static_cast<int>(activeInfoPanels.size());
      seat.profileButton->onClick.RemoveAllListeners();
      seat.profileButton->onClick.AddListener([this, index] { ShowProfile(index); });
    }
    seats::SetShown(seat.infoPanel, true);
    activeInfoPanels.push_back(seat);
  }
}

void OnMultiPPanelController::SetProfileData(const std::vector<std::string>& _pUserIDs,
                                             const std::vector<std::string>& _pCoins,
                                             const std::vector<std::string>& _pXP) {
  auto at = [](const std::vector<std::string>& list, std::size_t i) { return i < list.size() ? list[i] : std::string(); };
  for (std::size_t i = 0; i < activeInfoPanels.size(); ++i) {
    const std::string uid = at(_pUserIDs, i);
    const std::string picture =
        SocketManager::Instance ? SocketManager::Instance->GetProfilePicURL(uid).value_or(std::string()) : std::string();
    online_seat::SetProfile(activeInfoPanels[i], uid, at(_pCoins, i), at(_pXP, i), picture);
  }
}

RectTransform* OnMultiPPanelController::GetDiceParent(const std::string& color) {
  return seats::DiceParentOf(activeInfoPanels, color, currentArrow);
}

void OnMultiPPanelController::StartTimer(const std::string& color) {
  timerIndex = seats::IndexOf(activeInfoPanels, color);
  for (std::size_t i = 0; i < activeInfoPanels.size(); ++i) {
    if (static_cast<int>(i) != timerIndex) online_seat::SetRing(activeInfoPanels[i], 0);
  }
}

void OnMultiPPanelController::Update() {
  if (!TimeKeeper::reference || timerIndex < 0 || timerIndex >= static_cast<int>(activeInfoPanels.size())) return;
  online_seat::SetRing(activeInfoPanels[static_cast<std::size_t>(timerIndex)],
                       1 - TimeKeeper::reference->GetTurnTimeNormalized());
}

void OnMultiPPanelController::BlinkPlayerName(const std::string& color) { seats::BlinkMover(activeInfoPanels, color); }

void OnMultiPPanelController::ShowIndicatorArrow() { seats::SetShown(currentArrow, true); }

void OnMultiPPanelController::HideIndicatorArrow() { seats::SetShown(currentArrow, false); }

void OnMultiPPanelController::UpdateAutoTurnDisplay(int autoTurnsLeft, const std::string& color) {
  if (const int i = seats::IndexOf(activeInfoPanels, color); i >= 0) {
    online_seat::ShowAutoTurns(activeInfoPanels[static_cast<std::size_t>(i)], autoTurnsLeft);
  }
}

void OnMultiPPanelController::SetPlayerLeave(const std::string& leavePColor) {
  if (const int i = seats::IndexOf(activeInfoPanels, leavePColor); i >= 0) {
    seats::SetShown(activeInfoPanels[static_cast<std::size_t>(i)].infoPanel, false);
  }
}

void OnMultiPPanelController::ShowProfile(int holderIndex) {
  Debug::Log("Showing profile at index - " + std::to_string(holderIndex));
  if (holderIndex < 0 || holderIndex >= static_cast<int>(activeInfoPanels.size())) return;
  online_seat::ShowProfile(activeInfoPanels[static_cast<std::size_t>(holderIndex)]);
}

// ---- chat ----

namespace {

Routine HideLater(Ref<GameObject> bubble, double seconds) {
  co_await WaitForSeconds(seconds);
  seats::SetShown(bubble, false);
}

}  // namespace

void OnMultiPPanelController::ShowChatPanel() {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->ShowChatPanel();
}

template <class Show>
void OnMultiPPanelController::ShowBubble(const std::string& uID, Ref<GameObject> InfoHolderOnline::*bubble,
                                         Ref<GameObject>& current, double seconds, Show&& show) {
  if (uID.empty()) return;
  bool shown = false;
  for (const InfoHolderOnline& seat : activeInfoPanels) {
    if (seat.pUID != uID) continue;
    show(seat);
    current = seat.*bubble;
    shown = true;
  }
  // Each bubble has a timer of its own: earlier ones are left running.
  if (shown) StartCoroutine("HideBubble", HideLater(current, seconds));
}

void OnMultiPPanelController::ShowChatMessage(const std::string& uID, const std::string& chatMsg) {
  ShowBubble(uID, &InfoHolderOnline::chatMsgBubble, currentChatBubble, kBubbleSeconds,
             [&](const InfoHolderOnline& seat) { online_seat::ShowMessage(seat, chatMsg); });
}

void OnMultiPPanelController::ShowChatMessage(const std::string& uID, std::shared_ptr<Sprite> emojiSprite) {
  ShowBubble(uID, &InfoHolderOnline::chatEmojiBubble, currentEmojiBubble, kBubbleSeconds,
             [&](const InfoHolderOnline& seat) { online_seat::ShowEmoji(seat, emojiSprite); });
}

void OnMultiPPanelController::ShowAudioMessage(const std::string& uID) {
  ShowBubble(uID, &InfoHolderOnline::chatAudioBubble, currentAudioBubble, kAudioBubbleSeconds,
             [](const InfoHolderOnline& seat) { seats::SetShown(seat.chatAudioBubble, true); });
}

void OnMultiPPanelController::PlayAudioButtonPress() {
  if (GameplayHUDManager::reference) GameplayHUDManager::reference->PlayAudioChat();
  seats::SetShown(currentAudioBubble, false);
}

}  // namespace qp
