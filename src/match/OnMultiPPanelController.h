#pragma once
// The seats of a three- or four-player online match: four seat records, one per place around the board,
// placed by colour around the local player (the local colour takes place 0, the others follow in the
// seating order R, B, Y, G). Places whose colour is not in the match stay hidden; a seat that leaves is
// hidden but keeps its place.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"
#include "match/InfoHolderOnline.h"
#include "match/SeatPanels.h"

namespace qp {

class OnMultiPPanelController : public MonoBehaviour {
 public:
  std::array<InfoHolderOnline, 4> infoPanels;  // one per place around the board
  std::shared_ptr<Sprite> dhRed, dhBlue, dhGreen, dhYellow;
  std::vector<InfoHolderOnline> activeInfoPanels;  // the seats in play, in the match's player order
  std::vector<std::string> colorMap;               // the colour code of each place
  Ref<GameObject> currentArrow;
  int timerIndex = -1;  // the seat whose ring runs

  void SetData(const std::vector<std::string>& pNames, const std::vector<std::string>& pColors,
               const std::vector<std::shared_ptr<Sprite>>& pTokenSprites, const std::string& myColor);
  void SetProfileData(const std::vector<std::string>& _pUserIDs, const std::vector<std::string>& _pCoins,
                      const std::vector<std::string>& _pXP);
  RectTransform* GetDiceParent(const std::string& color);
  void StartTimer(const std::string& color);
  void ShowIndicatorArrow();
  void HideIndicatorArrow();
  void UpdateAutoTurnDisplay(int autoTurnsLeft, const std::string& color);
  void SetPlayerLeave(const std::string& leavePColor);
  void ShowProfile(int holderIndex);

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace qp
