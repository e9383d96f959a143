#include "economy/MissionPanelController.h"

#include "backend/Database.h"
#include "economy/MissionDataManager.h"
#include "engine/Engine.h"
#include "backend/PictureDownload.h"
#include "shell/ShellCalls.h"

namespace qp {

void MissionPanelController::ShowMenu() {
  if (leaderboardEntryParent) {
    for (Transform* row : leaderboardEntryParent->children()) {
      row->gameObject()->SetActive(false);  // out of sight and of every search at once
      engine().Destroy(row->gameObject());
    }
  }
  shell::ClickSound();
  if (animController) animController->SetTrigger(showTrigger);
  PopulateMissionInfo();
  PopulateLeaderboard();
}

void MissionPanelController::CloseMenu() {
  if (noLeaderboardInfo) noLeaderboardInfo->SetActive(false);
  shell::ClickSound();
  if (animController) animController->SetTrigger(closeTrigger);
}

void MissionPanelController::PopulateMissionInfo() {
  const MissionDataManager* data = MissionDataManager::reference;
  std::string lines;
  if (data) {
    for (const MissionData& mission : data->GetMissionData()) {
      lines += (lines.empty() ? "" : "\n") + mission.Title + " " + std::to_string(mission.Value);
    }
  }
  if (missionInfoText) missionInfoText->text = lines;
  if (noMissionInfo) noMissionInfo->SetActive(lines.empty());
  if (missionRemainingDaysText) {
    missionRemainingDaysText->text =
        "New missions in " + std::to_string(data ? data->GetMissionRemainingDays() : 0) + " days";
  }
}

void MissionPanelController::PopulateLeaderboard() {
  const MissionDataManager* data = MissionDataManager::reference;
  const bool empty = !data || data->GetMissionLeaderboard().empty();
  if (noLeaderboardInfo) noLeaderboardInfo->SetActive(empty);
  if (empty || !leaderboardEntryParent) return;
  const std::string self = Database::Ensure().GetString(Database::Key::USER_ID);
  int index = 0;
  for (const MissionLeaderboard& entry : data->GetMissionLeaderboard()) {
    const RowTemplate& make = std::to_string(entry.UserID) == self && selfLeaderboardEntryPrefab
                                  ? selfLeaderboardEntryPrefab
                                  : leaderboardEntryPrefab;
    if (!make) continue;
    LeaderboardEntryPrefab* row = make(leaderboardEntryParent.get(), index++);
    row->transform()->localScale = Vector3::one();
    row->SetData(entry.Rank, entry.Name, true);
    LoadImage(row->GetProfileImage(), entry.ImageURL);
  }
}

void MissionPanelController::LoadImage(Ref<Image> profilePic, const std::string& _str) {
  api::LoadPicture(profilePic, _str);
}

}  // namespace qp
