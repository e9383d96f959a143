#include "economy/MissionDataManager.h"

#include <charconv>

#include "backend/Answer.h"
#include "backend/ApiAnswers.h"
#include "backend/ApiRequests.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "shell/GLog.h"
#include "shell/ShellCalls.h"

namespace qp {

using GWebUtility::Response;
using GWebUtility::Web;

InstanceField<MissionDataManager> MissionDataManager::reference;

void MissionDataManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
  if (loadingScreen) loadingScreen->SetActive(false);
  if (newMissionScreen) newMissionScreen->SetActive(false);
  missions.clear();
  leaderboard.clear();
}

void MissionDataManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

void MissionDataManager::SetMissionData(const std::string& missionTitle, int missionValue) {
  missions.push_back({missionTitle, missionValue});
}

void MissionDataManager::ShowLoadingScreen(bool shown) {
  if (loadingScreen) {
    loadingScreen->SetActive(shown);
  } else if (shown) {
    shell::ShowLoading();
  } else {
    shell::HideLoading();
  }
}

void MissionDataManager::CloseNewMissionScreen() {
  shell::ClickSound();
  if (newMissionScreen) newMissionScreen->SetActive(false);
}

void MissionDataManager::LoadLeaderboadData() {
  leaderboard.clear();
  ShowLoadingScreen(true);
  Ref<MissionDataManager> self(this);
  api::Leaderboard()
      ->SetOnSuccessDelegate([self](Web& web, const Response& response) {
        GLog::Log("Leaderboard Success................" + response.GetText());
        web.Close();
        if (!self) return;
        if (const auto board = api::ReadLeaderboard(Answer::Parse(response.GetText()))) {
          self->missionRemainingDays = board->remWeekDays + 1;
          int rank = 0;
          for (const api::LeaderboardRow& row : board->rows) {
            long long id = 0;
            std::from_chars(row.userId.data(), row.userId.data() + row.userId.size(), id);
            self->leaderboard.push_back({++rank, id, row.userFullName, row.userImage});
          }
        }
        self->ShowLoadingScreen(false);
        if (self->missionRemainingDays == 7 && self->newMissionScreen) self->newMissionScreen->SetActive(true);
      })
      .SetOnFailureDelegate([self](Web& web, const Response& response) {
        if (self) self->ShowLoadingScreen(false);
        GLog::Log("Leaderboard Failure................" + response.GetText());
        web.Close();
      })
      .Connect(false);
}

}  // namespace qp
