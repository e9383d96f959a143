#pragma once
// The tutorial for a first-time player: a series of pages shown one after the other, once per device.
// Completing or skipping it is remembered in the stored preferences ("QP_tutCompleted", 1 = completed).

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"

namespace qp {

class TutorialManager : public MonoBehaviour {
 public:
  static constexpr double kShowDelay = 2.1;

  std::vector<Ref<GameObject>> tutPanels;  // the pages, in order
  std::string tutorialWatchedKey = "QP_tutCompleted";
  bool hasWatched = false;
  int currIndex = 0;

  TutorialManager();

  void CheckAndDisplayTutorial();
  void ShowNextTutorial();
  void SaveAndCloseTutorial();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void MarkCompleted();
};

}  // namespace qp
