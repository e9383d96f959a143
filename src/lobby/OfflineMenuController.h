#pragma once
// The pass-and-play set-up panel: two to four people sharing the device, each row with a name and a
// colour. The four rows always hold the four colours, one each: a row that takes another row's colour
// hands it its own. Rows beyond the chosen count cannot be edited. Every opening starts again from two
// players and the colours R, B, G, Y; typed names stay until the scene is left. Slides in and out on
// "Show" and "Close".

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"

namespace qp {

class OfflineMenuController : public MonoBehaviour {
 public:
  static constexpr int kRows = 4;
  // Rows out of play are drawn faded.
  static constexpr float kOutOfPlayAlpha = 0.35f;

  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<Button> TwoPlayerButton;
  Ref<Button> ThreePlayerButton;
  Ref<Button> FourPlayerButton;
  Ref<RectTransform> selectionIndicator;
  Ref<CanvasGroup> OnePlayerCG, TwoPlayerCG, ThreePlayerCG, FourPlayerCG;
  std::vector<Ref<InputField>> nameTexts;
  // Each row's colour buttons, in the order of tokenIDs.
  std::vector<Ref<Button>> pOneButtons, pTwoButtons, pThreeButtons, pFourButtons;
  std::vector<Ref<RectTransform>> selectionIndicators;
  std::vector<Ref<RectTransform>> tokenHolders;
  std::vector<std::string> tokenIDs = {"R", "B", "G", "Y"};
  int selectedNumPlayers = 2;
  std::string selectedColorPOne = "R", selectedColorPTwo = "B", selectedColorPThree = "G", selectedColorPFour = "Y";
  Ref<Animator> animController;

  void ShowMenu();
  void CloseMenu();
  void SelectTwoPlayers();
  void SelectThreePlayers();
  void SelectFourPlayers();
  void SelectPlayerOneColor(int colorIndex);
  void SelectPlayerTwoColor(int colorIndex);
  void SelectPlayerThreeColor(int colorIndex);
  void SelectPlayerFourColor(int colorIndex);
  void StartGame();

  // Row 0 to 3.
  const std::string& RowColor(int row) const;

 protected:
  void Start() override;

 private:
  template <class Self>
  static auto& ColorOf(Self& self, int row);
  std::string& RowColorField(int row);
  const std::vector<Ref<Button>>& RowButtons(int row) const;
  CanvasGroup* RowGroup(int row) const;
  void Reset();
  void ChoosePlayers(const Ref<Button>& pressed, int count);
  void SelectRowColor(int row, int colorIndex);
  // The row's marker onto its colour button number `colorIndex`, resting in the row's token holder.
  void PlaceMarker(int row, int colorIndex);
};

}  // namespace qp
