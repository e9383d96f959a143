#pragma once
// Everything the gameplay screen shows around the board: the seat panels with the die at the mover's
// seat, the result panel, the player card, the waiting and connection-lost panels, and the way back to
// the menu. One per gameplay scene. The online seat panels, banners, chat and calls come with the
// online work and are routed from here.

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/Texture.h"
#include "match/GameOverPanelController.h"
#include "match/MatchTypes.h"
#include "match/OffMultiPPanelController.h"
#include "match/OffTwoPPanelController.h"
#include "match/PlayerDetailsPanelController.h"
#include "match/PlayerSettings.h"

namespace qp {

class GameplayHUDManager : public MonoBehaviour {
 public:
  static GameplayHUDManager* reference;

  Ref<OffTwoPPanelController> off2PUIController;
  Ref<OffMultiPPanelController> offMultiPUIController;
  Ref<PlayerDetailsPanelController> playerDetailsController;
  Ref<GameObject> waitingToStartPanel, connectionLostPanel;
  Ref<RectTransform> diceHolder;
  std::shared_ptr<Sprite> redTokenSprite, blueTokenSprite, greenTokenSprite, yellowTokenSprite;
  Ref<GameOverPanelController> goPanelController;
  GameMode currMode = GameMode::PvM;
  bool isTwoPlayer = true;

  // "R", "B", "G", "Y" for the four colours; empty for anything else.
  static std::string GetColorID(PlayerColor color);
  std::shared_ptr<Sprite> GetTokenSprite(const std::string& code) const;
  std::shared_ptr<Sprite> GetTokenSprite(PlayerColor color) const;
  PlayerColor GetOppositePlayerColor(PlayerColor pColor) const;

  void DisplayOffline2PData(const std::string& p1Name, const std::string& p2Name, const std::string& p1Color,
                            const std::string& p2Color);
  void DisplayOfflineMultiPData(const std::vector<std::string>& playerNames, const std::vector<std::string>& playerColors);
  void DisplayPvM2PData(const std::string& p1Name, const std::string& p2Name, PlayerColor pColor);
  void DisplayPvM4PData(const std::string& p1Name, const std::string& p2Name, const std::string& p3Name,
                        const std::string& p4Name, PlayerColor pColor);

  void UpdateOffline2PData(const std::string& pColor);
  void UpdatePvM2PData(const std::string& pColor) { UpdateOffline2PData(pColor); }
  void UpdateOfflineMultiPDisplay(const std::string& pColor);
  void UpdatePvM4PDisplay(const std::string& pColor) { UpdateOfflineMultiPDisplay(pColor); }
  void ShowIndicatorArrow();
  void HideIndicatorArrow();

  void ShowWaitingToStartPanel();
  void HideWaitingToStartPanel();
  void ShowConnectionLostPanel();
  void ShowGameOver2P(const std::string& headerString, const std::string& bodyString, bool didWin);
  void ShowGameOver4P(const std::string& headerString, const std::vector<std::string>& playerNames, bool didWin);
  void ShowGameOverOnline(const std::string& headerString, const std::vector<std::string>& playerNames,
                          const std::vector<std::string>& coinValues, bool didWin);
  void ShowPlayerDetailsPanel(const std::string& pID, const std::string& pName, const std::string& pCoins,
                              const std::string& pXP, const std::string& pPicURL);

  void LeaveGameButton();
  // Back to the main menu.
  void LoadScene();
  void LoadScene(int sceneIndex);

  // Moves the die into a seat's die place and tints it for the colour code.
  void PositionDice(RectTransform* parentTransform, const std::string& cID);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace qp
