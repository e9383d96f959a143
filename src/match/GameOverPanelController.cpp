#include "match/GameOverPanelController.h"

#include "shell/Theme.h"

namespace qp {

namespace {

// Null references are skipped here and in SetText, so a layout may be wired only in part.
void SetActive(const Ref<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetText(const Ref<Text>& label, const std::string& text) {
  if (label) label->text = text;
}

void ShowOutcome(const Ref<GameObject>& win, const Ref<GameObject>& lose, bool didWin) {
  SetActive(win, didWin);
  SetActive(lose, !didWin);
}

}  // namespace

void GameOverPanelController::Awake() {
  for (const auto* panel : {&panel2P, &panelMultiP, &onlineP}) SetActive(*panel, false);
  SetNote("");
  for (const auto& row : infoHolders) SetActive(row, false);
  for (const auto& row : infoHoldersOnline) SetActive(row, false);
}

void GameOverPanelController::Open() {
  if (animator) animator->SetTrigger(openTrigger);
}

void GameOverPanelController::Show2PPanel(const std::string& header, const std::string& body, bool didWin) {
  SetText(headerText2P, header);
  SetText(bodyText, body);
  ShowOutcome(winAnim2P, loseAnim2P, didWin);
  SetActive(panel2P, true);
  Open();
}

void GameOverPanelController::Show4PPanel(const std::string& header, const std::vector<std::string>& names,
                                          bool didWin) {
  SetText(headerTextMP, header);
  std::size_t row = 0;
  for (const std::string& name : names) {
    if (name.empty() || row >= infoHolders.size()) continue;
    SetActive(infoHolders[row], true);
    if (row < nameTexts.size()) SetText(nameTexts[row], name);
    ++row;
  }
  for (; row < infoHolders.size(); ++row) SetActive(infoHolders[row], false);
  ShowOutcome(winAnimMP, loseAnimMP, didWin);
  SetActive(panelMultiP, true);
  Open();
}

void GameOverPanelController::ShowOnlinePanel(const std::string& header, const std::vector<std::string>& names,
                                              const std::vector<std::string>& coins, bool didWin) {
  SetText(headerTextOnline, header);
  SetActive(onlineP, true);
  for (std::size_t i = 0; i < names.size() && i < infoHoldersOnline.size(); ++i) {
    if (i < nameTextsOnline.size()) SetText(nameTextsOnline[i], names[i]);
    if (i < coinTextsOnline.size()) SetText(coinTextsOnline[i], i < coins.size() ? coins[i] : std::string());
    SetActive(infoHoldersOnline[i], true);
  }
  ShowOutcome(winAnimOnline, loseAnimOnline, didWin);
  SetActive(verifyButton, true);
  SetText(verifyText, "");
  Open();
}

void GameOverPanelController::ShowDiceVerdict(const std::string& text, bool ok) {
  SetText(verifyText, text);
  if (verifyText) verifyText->color = ok ? theme::kGreenDark : theme::kDanger;
}

void GameOverPanelController::SetNote(const std::string& text) {
  for (const Ref<Text>& note : notes) {
    SetText(note, text);
    if (note) note->gameObject()->SetActive(!text.empty());
  }
}

}  // namespace qp
