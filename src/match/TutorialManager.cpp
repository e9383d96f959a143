#include "match/TutorialManager.h"

#include "engine/Engine.h"

namespace qp {

InstanceField<TutorialManager> TutorialManager::reference;

TutorialManager::TutorialManager() {
  // The name must match the one Start passes to Invoke.
  RegisterInvokable("CheckAndDisplayTutorial", [this] { CheckAndDisplayTutorial(); });
}

void TutorialManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  for (const auto& page : tutPanels) {
    if (page) page->SetActive(false);
  }
  PlayerPrefs& prefs = engine().prefs();
  if (prefs.HasKey(tutorialWatchedKey)) {
    hasWatched = prefs.GetInt(tutorialWatchedKey) == 1;
  } else {
    hasWatched = false;
    prefs.SetInt(tutorialWatchedKey, 0);
    prefs.Save();
  }
}

void TutorialManager::Start() { Invoke("CheckAndDisplayTutorial", kShowDelay); }

void TutorialManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void TutorialManager::CheckAndDisplayTutorial() {
  if (hasWatched || tutPanels.empty()) return;
  currIndex = 0;
  if (tutPanels[0]) tutPanels[0]->SetActive(true);
}

void TutorialManager::ShowNextTutorial() {
  if (currIndex >= 0 && currIndex < static_cast<int>(tutPanels.size()) && tutPanels[static_cast<std::size_t>(currIndex)])
    tutPanels[static_cast<std::size_t>(currIndex)]->SetActive(false);
  // With three pages, a call at index 2 hides the last page, moves to 3 and marks the tutorial
  // completed.
  ++currIndex;
  if (currIndex >= 0 && currIndex < static_cast<int>(tutPanels.size())) {
    if (tutPanels[static_cast<std::size_t>(currIndex)]) tutPanels[static_cast<std::size_t>(currIndex)]->SetActive(true);
    return;
  }
  MarkCompleted();
}

void TutorialManager::SaveAndCloseTutorial() { MarkCompleted(); }

void TutorialManager::MarkCompleted() {
  hasWatched = true;
  engine().prefs().SetInt(tutorialWatchedKey, 1);
  engine().prefs().Save();
}

}  // namespace qp
