/*
 * Fills the seat panels of a match and finds the dice parent and arrow for a colour. SetData maps
 * colours to places, then copies the places in use to activeInfoPanels in player order;
 * GetDiceParent searches that list and remembers the arrow that the show and hide methods act on.
 * Hide the arrow before asking for another colour, or the old one stays lit.
 */
#include "match/OffMultiPPanelController.h"

#include "match/MatchArt.h"
#include "match/PlayerSettings.h"

namespace qp {

void OffMultiPPanelController::Awake() {
  for (InfoHolder& holder : infoPanels) {
    if (holder.infoPanel) holder.infoPanel->SetActive(false);
    if (holder.indicatorArrow) holder.indicatorArrow->SetActive(false);
  }
  activeInfoPanels.clear();
}

std::shared_ptr<Sprite> OffMultiPPanelController::HolderFor(const std::string& code) const {
  return SpriteForCode(code, dhRed, dhBlue, dhGreen, dhYellow);
}

void OffMultiPPanelController::SetData(const std::vector<std::string>& pNames, const std::vector<std::string>& pColors,
                                       const std::vector<std::shared_ptr<Sprite>>& pTokenSprites) {
  colorMap.clear();
  activeInfoPanels.clear();
  const auto first = pColors.empty() ? std::nullopt : ParseColorCode(pColors.front());
  // Both lists are already empty here, so GetDiceParent finds nothing.
  if (!first) return;  // no map for another code
  for (PlayerColor c : SeatingOrderFrom(*first)) colorMap.push_back(ColorCode(c));

  for (const std::string& code : pColors) {
    for (std::size_t place = 0; place < colorMap.size(); ++place) {
      if (colorMap[place] != code) continue;
      // The colour is set before the copy, as GetDiceParent searches the copies. They refer to the
      // same scene objects as the originals.
      infoPanels[place].pColor = code;
      activeInfoPanels.push_back(infoPanels[place]);
    }
  }
  // Here i is the player, not the place: players on places 0, 2 and 3 are entries 0, 1 and 2.
  for (std::size_t i = 0; i < activeInfoPanels.size(); ++i) {
    InfoHolder& holder = activeInfoPanels[i];
    if (holder.nameText && i < pNames.size()) holder.nameText->text = pNames[i];
    if (holder.tokenImage && i < pTokenSprites.size()) holder.tokenImage->sprite = pTokenSprites[i];
    if (holder.diceHolderImage && i < pColors.size()) holder.diceHolderImage->sprite = HolderFor(pColors[i]);
    if (holder.infoPanel) holder.infoPanel->SetActive(true);
  }
}

RectTransform* OffMultiPPanelController::GetDiceParent(const std::string& color) {
  for (InfoHolder& holder : activeInfoPanels) {
    if (holder.pColor != color) continue;
    currentArrow = holder.indicatorArrow;
    return holder.diceParent.get();
  }
  // An unknown colour leaves currentArrow as it was.
  return nullptr;
}

void OffMultiPPanelController::ShowIndicatorArrow() {
  if (currentArrow) currentArrow->SetActive(true);
}

void OffMultiPPanelController::HideIndicatorArrow() {
  if (currentArrow) currentArrow->SetActive(false);
}

}  // namespace qp
