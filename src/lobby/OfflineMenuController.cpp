#include "lobby/OfflineMenuController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "lobby/MenuActions.h"
#include "match/GameManager.h"
#include "shell/ChoiceMarkers.h"

namespace qp {

void OfflineMenuController::Start() {
  if (!animController) animController = GetComponent<Animator>();
  Reset();
}

// One switch serves both the const reader RowColor and the writable RowColorField: Self is deduced
// as const or not, and the returned reference follows it. A row outside 0 to 2 falls to the fourth
// field, so callers must keep to 0 to kRows - 1.
template <class Self>
auto& OfflineMenuController::ColorOf(Self& self, int row) {
  switch (row) {
    case 0: return self.selectedColorPOne;
    case 1: return self.selectedColorPTwo;
    case 2: return self.selectedColorPThree;
    default: return self.selectedColorPFour;
  }
}

const std::string& OfflineMenuController::RowColor(int row) const { return ColorOf(*this, row); }

std::string& OfflineMenuController::RowColorField(int row) { return ColorOf(*this, row); }

const std::vector<Ref<Button>>& OfflineMenuController::RowButtons(int row) const {
  switch (row) {
    case 0: return pOneButtons;
    case 1: return pTwoButtons;
    case 2: return pThreeButtons;
    default: return pFourButtons;
  }
}

CanvasGroup* OfflineMenuController::RowGroup(int row) const {
  switch (row) {
    case 0: return OnePlayerCG.get();
    case 1: return TwoPlayerCG.get();
    case 2: return ThreePlayerCG.get();
    default: return FourPlayerCG.get();
  }
}

// Row i takes colour i, so with the default tokenIDs the rows get R, B, G and Y. When tokenIDs has
// fewer entries than there are rows, the rows beyond it hold an empty code.
void OfflineMenuController::Reset() {
  ChoosePlayers(TwoPlayerButton, 2);
  for (int row = 0; row < kRows; ++row) {
    RowColorField(row) = tokenIDs.size() > static_cast<std::size_t>(row) ? tokenIDs[static_cast<std::size_t>(row)] : "";
    PlaceMarker(row, row);
  }
}

void OfflineMenuController::ShowMenu() {
  lobby::ClickSound();
  if (animController) animController->SetTrigger(showTrigger);
  Reset();
}

void OfflineMenuController::CloseMenu() {
  lobby::ClickSound();
  if (animController) animController->SetTrigger(closeTrigger);
}

void OfflineMenuController::ChoosePlayers(const Ref<Button>& pressed, int count) {
  widgets::MarkChosenButton(selectionIndicator, {TwoPlayerButton, ThreePlayerButton, FourPlayerButton}, pressed);
  selectedNumPlayers = count;
  for (int row = 0; row < kRows; ++row) {
    if (CanvasGroup* group = RowGroup(row)) {
      group->interactable = row < count;
      group->alpha = row < count ? 1.0f : kOutOfPlayAlpha;
    }
  }
}

void OfflineMenuController::SelectTwoPlayers() {
  lobby::ClickSound();
  ChoosePlayers(TwoPlayerButton, 2);
}

void OfflineMenuController::SelectThreePlayers() {
  lobby::ClickSound();
  ChoosePlayers(ThreePlayerButton, 3);
}

void OfflineMenuController::SelectFourPlayers() {
  lobby::ClickSound();
  ChoosePlayers(FourPlayerButton, 4);
}

void OfflineMenuController::SelectPlayerOneColor(int colorIndex) { SelectRowColor(0, colorIndex); }
void OfflineMenuController::SelectPlayerTwoColor(int colorIndex) { SelectRowColor(1, colorIndex); }
void OfflineMenuController::SelectPlayerThreeColor(int colorIndex) { SelectRowColor(2, colorIndex); }
void OfflineMenuController::SelectPlayerFourColor(int colorIndex) { SelectRowColor(3, colorIndex); }

// Swaps colours by calling itself once for the row that loses out. From R, B, G, Y, row 0 choosing
// index 2 becomes G; row 2 also holds G, so it is given R, index 0. In that inner call no other
// row holds R any more, and the recursion ends with G, B, R, Y.
void OfflineMenuController::SelectRowColor(int row, int colorIndex) {
  if (colorIndex < 0 || static_cast<std::size_t>(colorIndex) >= tokenIDs.size()) {
    Debug::LogError("OfflineMenuController -> SelectRowColor -> No such colour button (colorIndex = " +
                    std::to_string(colorIndex) + ")");
    return;
  }
  lobby::ClickSound();
  // This must be a copy: the field is overwritten two lines below, and a reference would then give
  // the new colour instead of the one to hand over.
  const std::string previous = RowColor(row);
  const std::string& chosen = tokenIDs[static_cast<std::size_t>(colorIndex)];
  RowColorField(row) = chosen;
  PlaceMarker(row, colorIndex);
  for (int other = 0; other < kRows; ++other) {
    if (other == row || RowColor(other) != chosen) continue;
    // A previous colour that is not in tokenIDs gives the index tokenIDs.size(), which the range
    // check of the inner call refuses with a log entry.
    const auto previousIndex = std::find(tokenIDs.begin(), tokenIDs.end(), previous) - tokenIDs.begin();
    SelectRowColor(other, static_cast<int>(previousIndex));
    break;
  }
}

void OfflineMenuController::PlaceMarker(int row, int colorIndex) {
  const auto r = static_cast<std::size_t>(row);
  if (r >= selectionIndicators.size() || r >= tokenHolders.size()) return;
  RectTransform* marker = selectionIndicators[r].get();
  RectTransform* holder = tokenHolders[r].get();
  const std::vector<Ref<Button>>& buttons = RowButtons(row);
  if (!marker || !holder || static_cast<std::size_t>(colorIndex) >= buttons.size()) return;
  const Ref<Button>& button = buttons[static_cast<std::size_t>(colorIndex)];
  if (!button) return;
  marker->SetParent(holder, false);
  marker->SetAsFirstSibling();
  widgets::MoveCentreOnto(marker, button->gameObject()->rectTransform(), false);
}

void OfflineMenuController::StartGame() {
  lobby::ClickSound();
  std::vector<std::string> names, colors;
  // Both lists grow together, so names[i] and colors[i] belong to the same row and there is one
  // entry for each row in play.
  for (int row = 0; row < selectedNumPlayers && row < kRows; ++row) {
    InputField* field = static_cast<std::size_t>(row) < nameTexts.size() ? nameTexts[static_cast<std::size_t>(row)].get() : nullptr;
    // An empty name is filled into the field itself, so the player sees the name used: row 1
    // becomes "Player 2". A row without a field gets the same default in the list alone.
    if (field && field->text().empty()) field->set_text("Player " + std::to_string(row + 1));
    names.push_back(field ? field->text() : "Player " + std::to_string(row + 1));
    colors.push_back(RowColor(row));
  }
  if (!GameManager::reference) {
    Debug::LogError("OfflineMenuController -> StartGame -> No match state machine to start the match");
    return;
  }
  GameManager::reference->SetGameData(GameMode::OffMulti, selectedNumPlayers, names, colors);
}

}  // namespace qp
