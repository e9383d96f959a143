#pragma once
// The set-up panel of a match against the computer: two or four players and the player's colour,
// picked on a carousel of the four tokens (a scroll bar cut into one part per colour, each token with
// a button that jumps to it; the chosen token stands raised). The choices stay between openings.
// Slides in and out on "Show" and "Close".

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "match/PlayerSettings.h"
#include "shell/TokenCarousel.h"

namespace qp {

class PvMMenuController : public MonoBehaviour, public widgets::TokenCarousel {
 public:
  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<Button> TwoPlayerButton;
  Ref<Button> FourPlayerButton;
  Ref<RectTransform> selectionIndicator;
  int selectedNumPlayers = 2;
  Ref<Animator> animController;

  void ShowMenu();
  void CloseMenu();
  void SelectTwoPlayers();
  void SelectFourPlayers();
  // Red, Blue, Green or Yellow for the chosen code; BLANK for anything else.
  PlayerColor GetPlayerColor() const;
  void StartGame();

 protected:
  void Start() override;

 private:
  void ChoosePlayers(const Ref<Button>& pressed, int count);
};

}  // namespace qp
