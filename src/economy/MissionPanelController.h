#pragma once
// The missions panel of the main menu: the week's missions as lines of text, the days until new
// missions, and the weekly leaderboard, one row per player (the local player's row highlighted), each
// with its picture downloaded. Rows are made afresh each time the panel opens. Slides in and out on
// "Show" and "Close".

#include <functional>
#include <memory>
#include <string>

#include "economy/LeaderboardEntryPrefab.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class MissionPanelController : public MonoBehaviour {
 public:

  // Makes the row of the given place (0 at the top) under the given parent.
  using RowTemplate = std::function<LeaderboardEntryPrefab*(Transform* parent, int index)>;

  std::string showTrigger = "Show";
  std::string closeTrigger = "Close";
  Ref<Text> missionInfoText;
  Ref<Text> missionRemainingDaysText;
  Ref<Transform> leaderboardEntryParent;
  RowTemplate leaderboardEntryPrefab;
  RowTemplate selfLeaderboardEntryPrefab;
  Ref<GameObject> noLeaderboardInfo;
  // Missions come with a Facebook account: without any, this says how to get them.
  Ref<GameObject> noMissionInfo;
  Ref<Animator> animController;
  std::shared_ptr<Texture2D> downloadImage;

  void ShowMenu();
  void CloseMenu();
  void PopulateMissionInfo();
  void PopulateLeaderboard();
  void LoadImage(Ref<Image> profilePic, const std::string& _str);
};

}  // namespace qp
