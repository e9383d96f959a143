#pragma once
// The seat panels of a three- or four-seat offline match: four places around the board, in seating order
// from the first player's colour, matching the turned board; the places of colours not in the match stay
// hidden.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/SeatPanels.h"

namespace qp {

struct InfoHolder {
  Ref<GameObject> infoPanel;
  Ref<Text> nameText;
  Ref<Image> tokenImage;
  Ref<Image> diceHolderImage;
  Ref<RectTransform> diceParent;
  Ref<GameObject> indicatorArrow;
  std::string pColor;  // colour code of the seat shown here
};

class OffMultiPPanelController : public MonoBehaviour {
 public:
  std::array<InfoHolder, 4> infoPanels;  // one per place around the board
  std::shared_ptr<Sprite> dhRed, dhBlue, dhGreen, dhYellow;
  std::vector<InfoHolder> activeInfoPanels;  // the places in use, in player order
  std::vector<std::string> colorMap;         // the colour code of each place
  Ref<GameObject> currentArrow;

  void SetData(const std::vector<std::string>& pNames, const std::vector<std::string>& pColors,
               const std::vector<std::shared_ptr<Sprite>>& pTokenSprites);
  RectTransform* GetDiceParent(const std::string& color);
  // The mover's name blinks, the others idle.
  void BlinkPlayerName(const std::string& color);
  void ShowIndicatorArrow();
  void HideIndicatorArrow();

 protected:
  void Awake() override;
};

}  // namespace qp
