#pragma once
// The public-table menu: two or four players, the player's colour on a carousel of the four tokens
// (a scroll bar cut into one part per colour, each token with a button that jumps to it; the chosen
// token stands raised), and the entry fee, stepped through the fees offered with the arrows, beside the
// prize it plays for (the fee times the players). Its start button asks the game server for a table
// when the stored balance covers the fee; the matchmaking panel slides in when the server answers.
// The choices stay for as long as the menu exists. Slides in and out on "Show" and "Close".

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/FeeChoice.h"
#include "shell/TokenCarousel.h"

namespace qp {

class OnlineMultiMenuController : public MonoBehaviour, public widgets::TokenCarousel, public widgets::FeeChoice {
 public:
  static constexpr const char* kNotEnoughCoins = "Sorry, not enough coins !";
  static constexpr const char* kNoConnection = "Please check your internet connection!";

  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<Button> TwoPlayerButton;
  Ref<Button> FourPlayerButton;
  Ref<RectTransform> selectionIndicator;
  Ref<Text> entryFeeText;
  Ref<Text> winAmountText;
  Ref<Animator> animController;
  int selectedNumPlayers = 2;

  void ShowMenu();
  void CloseMenu();
  void SelectTwoPlayers();
  void SelectFourPlayers();
  void LeftArrowButtonClicked();
  void RightArrowClicked();
  void StartGame();

  // The fee at `currentIndex` and its prize.
  void ShowWinEntryFeeTxt(int currentIndex);
  // The prize of a table at this fee: the whole pot.
  long long CalculateWinValue(int amount) const;

 protected:
  void Start() override;

 private:
  void ChoosePlayers(const Ref<Button>& pressed, int count);
};

}  // namespace qp
