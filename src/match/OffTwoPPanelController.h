#pragma once
// The seat panels of a two-seat offline match (against the computer, or two people on one device):
// per seat a name that blinks on that seat's turn, the token of its colour, the place where the die sits
// during its turn, and an arrow pointing at the die when it waits for a press.

#include <array>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/SeatPanels.h"

namespace qp {

class OffTwoPPanelController : public MonoBehaviour {
 public:
  Ref<GameObject> pOneInfoPanel, pTwoInfoPanel;
  Ref<Text> pOneNameText, pTwoNameText;  // each with an animator ("Idle", "Blink")
  Ref<Image> pOneTokenImage, pTwoTokenImage;
  Ref<RectTransform> pOneDiceParent, pTwoDiceParent;
  Ref<Image> pOneDiceHolderImage, pTwoDiceHolderImage;
  Ref<GameObject> pOneIndicatorArrow, pTwoIndicatorArrow;
  std::shared_ptr<Sprite> dhRed, dhBlue, dhGreen, dhYellow;
  Ref<GameObject> currentArrow;
  std::string p1Color, p2Color;

  void SetData(const std::string& pOneName, const std::string& pTwoName, std::shared_ptr<Sprite> pOneTokenSprite,
               std::shared_ptr<Sprite> pTwoTokenSprite, const std::string& pColor1, const std::string& pColor2);
  void ShowInfo();
  void HideInfo();
  // The seat of that colour's die place (its arrow becomes the current one); null for another colour.
  RectTransform* GetDiceParent(const std::string& color);
  void BlinkPlayerName(const std::string& color);
  void ShowIndicatorArrow();
  void HideIndicatorArrow();

 protected:
  void Awake() override;

 private:
  std::array<seats::TurnMarks, 2> Seats() const;
};

}  // namespace qp
