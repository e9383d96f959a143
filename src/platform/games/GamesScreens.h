#pragma once
// The local games service's own screens, on a canvas of their own above the game, kept across scene
// changes: the sign-in card, the achievements (unlocked ones with their date, the others locked) and
// the leaderboard (the players of this device, best score first).
//
// Object paths (under GamesCanvas/): SignIn/Card/SignInButton, SignIn/Card/CancelButton,
// Achievements/Card/Summary, Achievements/Card/List/Row<i> (Title, State), Achievements/Card/CloseButton,
// Leaderboard/Card/Title, Leaderboard/Card/List/Row<i> (Rank, Name, Score), Leaderboard/Card/Empty,
// Leaderboard/Card/CloseButton.

#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace qp {

class LocalGamesService;

class GamesScreens : public MonoBehaviour {
 public:
  LocalGamesService* service = nullptr;

  void ShowSignIn(const std::string& playerName);
  void ShowAchievements();
  void ShowLeaderboard(const std::string& leaderboardId);
  void Close();

  static GamesScreens* Build(LocalGamesService& service);

 private:
  void Answer(bool agreed);
  void BuildSignIn(Transform* root);
  GameObject* BuildSheet(Transform* root, const std::string& name, const std::string& title);

  Ref<GameObject> signIn_, achievements_, leaderboard_;
  Ref<Text> signInName_, signInInitial_, achievementsSummary_, leaderboardTitle_;
  Ref<Transform> achievementList_, leaderboardList_;
  Ref<GameObject> leaderboardEmpty_;
};

}  // namespace qp
