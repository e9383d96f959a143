#pragma once
// The result panel: a two-seat result (header and "<winner> WON !"), a multi-seat ranking, or an online
// ranking with the coins won and a "Verify dice" button that checks the match's rolls; each with a win
// or a lose animation. A ranking shows a row for each name it has, and only those. Everything starts
// hidden.

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace qp {

class GameOverPanelController : public MonoBehaviour {
 public:
  Ref<GameObject> panel2P;
  Ref<Text> headerText2P, bodyText;
  Ref<GameObject> winAnim2P, loseAnim2P;

  Ref<GameObject> panelMultiP;
  Ref<Text> headerTextMP;
  std::vector<Ref<GameObject>> infoHolders;  // the rows
  std::vector<Ref<Text>> nameTexts;
  Ref<GameObject> winAnimMP, loseAnimMP;

  Ref<GameObject> onlineP;
  Ref<Text> headerTextOnline;
  std::vector<Ref<GameObject>> infoHoldersOnline;
  std::vector<Ref<Text>> nameTextsOnline, coinTextsOnline;
  Ref<GameObject> winAnimOnline, loseAnimOnline;
  Ref<GameObject> verifyButton;  // "Verify dice", online only
  Ref<Text> verifyText;          // its answer

  std::vector<Ref<Text>> notes;  // a line under each result (the offline result is not recorded)

  std::string openTrigger = "Open";
  Ref<Animator> animator;

  void Show2PPanel(const std::string& header, const std::string& body, bool didWin);
  void Show4PPanel(const std::string& header, const std::vector<std::string>& names, bool didWin);
  void ShowOnlinePanel(const std::string& header, const std::vector<std::string>& names,
                       const std::vector<std::string>& coins, bool didWin);
  // The answer of "Verify dice", in the colour of its verdict.
  void ShowDiceVerdict(const std::string& text, bool ok);
  // The line under the result; empty hides it.
  void SetNote(const std::string& text);

 protected:
  void Awake() override;

 private:
  void Open();
};

}  // namespace qp
