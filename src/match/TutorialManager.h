#pragma once
// The tutorial for a first-time player: a series of pages shown one after the other, once per device.
// Completing or skipping it is remembered in the stored preferences ("QP_tutCompleted", 1 = completed).
// While it is on screen or still to come, a match on this device waits for it before its first roll.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

class TutorialManager : public MonoBehaviour {
 public:
  static InstanceField<TutorialManager> reference;
  static constexpr double kShowDelay = 2.1;

  std::vector<Ref<GameObject>> tutPanels;  // the pages, in order
  std::string tutorialWatchedKey = "QP_tutCompleted";
  bool hasWatched = false;
  int currIndex = 0;

  TutorialManager();

  void CheckAndDisplayTutorial();
  void ShowNextTutorial();
  void SaveAndCloseTutorial();
  // Not completed yet: its pages are on screen or about to come.
  bool IsWaitingForPlayer() const { return !hasWatched && !tutPanels.empty(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void MarkCompleted();
};

}  // namespace qp
