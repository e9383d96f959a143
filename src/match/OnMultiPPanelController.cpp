#include "match/OnMultiPPanelController.h"

#include "engine/Debug.h"
#include "match/MatchArt.h"
#include "match/PlayerSettings.h"
#include "match/TimeKeeper.h"
#include "online/SocketManager.h"

namespace qp {

void OnMultiPPanelController::Awake() {
  for (const InfoHolderOnline& seat : infoPanels) online_seat::Hide(seat);
  timerIndex = -1;
  activeInfoPanels.clear();
}

std::shared_ptr<Sprite> OnMultiPPanelController::HolderFor(const std::string& code) const {
  return SpriteForCode(code, dhRed, dhBlue, dhGreen, dhYellow);
}

void OnMultiPPanelController::SetData(const std::vector<std::string>& pNames, const std::vector<std::string>& pColors,
                                      const std::vector<std::shared_ptr<Sprite>>& pTokenSprites,
                                      const std::string& myColor) {
  colorMap.clear();
  activeInfoPanels.clear();
  const auto mine = ParseColorCode(myColor);
  if (!mine) return;  // no map for another code
  for (PlayerColor c : SeatingOrderFrom(*mine)) colorMap.push_back(ColorCode(c));
  for (std::size_t i = 0; i < pColors.size(); ++i) {
    for (std::size_t place = 0; place < colorMap.size(); ++place) {
      if (colorMap[place] != pColors[i]) continue;
      InfoHolderOnline& seat = infoPanels[place];
      online_seat::Fill(seat, i < pNames.size() ? pNames[i] : std::string(), pColors[i],
                        i < pTokenSprites.size() ? pTokenSprites[i] : nullptr, HolderFor(pColors[i]),
                        pColors[i] == myColor);
      if (seat.profileButton) {
        const int index = static_cast<int>(activeInfoPanels.size());
        seat.profileButton->onClick.RemoveAllListeners();
        seat.profileButton->onClick.AddListener([this, index] { ShowProfile(index); });
      }
      online_seat::SetActive(seat.infoPanel, true);
      activeInfoPanels.push_back(seat);
    }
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

int OnMultiPPanelController::IndexOf(const std::string& color) const {
  for (std::size_t i = 0; i < activeInfoPanels.size(); ++i) {
    if (activeInfoPanels[i].pColor == color) return static_cast<int>(i);
  }
  return -1;
}

RectTransform* OnMultiPPanelController::GetDiceParent(const std::string& color) {
  const int i = IndexOf(color);
  if (i < 0) return nullptr;
  currentArrow = activeInfoPanels[static_cast<std::size_t>(i)].indicatorArrow;
  return activeInfoPanels[static_cast<std::size_t>(i)].diceParent.get();
}

void OnMultiPPanelController::StartTimer(const std::string& color) {
  timerIndex = IndexOf(color);
  for (std::size_t i = 0; i < activeInfoPanels.size(); ++i) {
    if (static_cast<int>(i) != timerIndex) online_seat::SetRing(activeInfoPanels[i], 0);
  }
}

void OnMultiPPanelController::Update() {
  if (!TimeKeeper::reference || timerIndex < 0 || timerIndex >= static_cast<int>(activeInfoPanels.size())) return;
  online_seat::SetRing(activeInfoPanels[static_cast<std::size_t>(timerIndex)],
                       1 - TimeKeeper::reference->GetTurnTimeNormalized());
}

void OnMultiPPanelController::ShowIndicatorArrow() { online_seat::SetActive(currentArrow, true); }

void OnMultiPPanelController::HideIndicatorArrow() { online_seat::SetActive(currentArrow, false); }

void OnMultiPPanelController::UpdateAutoTurnDisplay(int autoTurnsLeft, const std::string& color) {
  if (const int i = IndexOf(color); i >= 0) online_seat::ShowAutoTurns(activeInfoPanels[static_cast<std::size_t>(i)], autoTurnsLeft);
}

void OnMultiPPanelController::SetPlayerLeave(const std::string& leavePColor) {
  if (const int i = IndexOf(leavePColor); i >= 0) {
    online_seat::SetActive(activeInfoPanels[static_cast<std::size_t>(i)].infoPanel, false);
  }
}

void OnMultiPPanelController::ShowProfile(int holderIndex) {
  Debug::Log("Showing profile at index - " + std::to_string(holderIndex));
  if (holderIndex < 0 || holderIndex >= static_cast<int>(activeInfoPanels.size())) return;
  online_seat::ShowProfile(activeInfoPanels[static_cast<std::size_t>(holderIndex)]);
}

}  // namespace qp
