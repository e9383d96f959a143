#include "match/OffMultiPPanelController.h"

namespace qp {

void OffMultiPPanelController::Awake() {
  for (InfoHolder& holder : infoPanels) seats::SetShown(holder.infoPanel, false);
  seats::HideArrows(infoPanels);
  activeInfoPanels.clear();
}

void OffMultiPPanelController::SetData(const std::vector<std::string>& pNames, const std::vector<std::string>& pColors,
                                       const std::vector<std::shared_ptr<Sprite>>& pTokenSprites) {
  activeInfoPanels.clear();
  colorMap = seats::ColorMapFrom(pColors.empty() ? std::string() : pColors.front());
  if (colorMap.empty()) return;  // no map for another code
  for (const seats::Placement& seat : seats::PlaceByColor(colorMap, pColors)) {
    infoPanels[seat.place].pColor = pColors[seat.player];
    activeInfoPanels.push_back(infoPanels[seat.place]);
  }
  for (std::size_t i = 0; i < activeInfoPanels.size(); ++i) {
    InfoHolder& holder = activeInfoPanels[i];
    if (holder.nameText && i < pNames.size()) holder.nameText->text = pNames[i];
    if (holder.tokenImage && i < pTokenSprites.size()) holder.tokenImage->sprite = pTokenSprites[i];
    if (holder.diceHolderImage && i < pColors.size()) {
      holder.diceHolderImage->sprite = seats::DiceHolderFor(*this, pColors[i]);
    }
    seats::SetShown(holder.infoPanel, true);
  }
}

RectTransform* OffMultiPPanelController::GetDiceParent(const std::string& color) {
  return seats::DiceParentOf(activeInfoPanels, color, currentArrow);
}

void OffMultiPPanelController::BlinkPlayerName(const std::string& color) { seats::BlinkMover(activeInfoPanels, color); }

void OffMultiPPanelController::ShowIndicatorArrow() { seats::SetShown(currentArrow, true); }

void OffMultiPPanelController::HideIndicatorArrow() { seats::SetShown(currentArrow, false); }

}  // namespace qp
