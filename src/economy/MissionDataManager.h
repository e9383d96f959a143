#pragma once
// The week's missions and the weekly leaderboard for the whole run. The missions arrive with a social
// login's account record; the leaderboard and the days until new missions are fetched from the
// backend (LEADERBOARD) each time the main menu starts. At the start of a new mission week (seven days
// to go) the "new missions" notice is shown. One instance (MissionDataManager::reference), kept across
// scene changes; a later one destroys itself.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

struct MissionData {
  std::string Title;
  int Value = 0;
};

struct MissionLeaderboard {
  int Rank = 0;  // 1 for the first entry of the answer
  long long UserID = 0;
  std::string Name;
  std::string ImageURL;
};

class MissionDataManager : public MonoBehaviour {
 public:
  static InstanceField<MissionDataManager> reference;

  // Shown while the leaderboard loads; without one the shared loading overlay is.
  Ref<GameObject> loadingScreen;
  Ref<GameObject> newMissionScreen;
  std::vector<MissionData> missions;
  std::vector<MissionLeaderboard> leaderboard;
  int missionRemainingDays = 0;

  void SetMissionData(const std::string& missionTitle, int missionValue);
  const std::vector<MissionData>& GetMissionData() const { return missions; }
  const std::vector<MissionLeaderboard>& GetMissionLeaderboard() const { return leaderboard; }
  int GetMissionRemainingDays() const { return missionRemainingDays; }
  void LoadLeaderboadData();
  void CloseNewMissionScreen();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowLoadingScreen(bool shown);
};

}  // namespace qp
