#pragma once
// The game's side of the games service: signs the player in (the main menu for e-mail and Facebook
// players, the settings' and the login page's sign-in buttons), posts the coin balance to the coin
// leaderboard while signed in, reports achievement progress (signed in or not), and opens the
// service's leaderboard and achievement screens, with the answers' console lines and alert. The
// identifiers are settings (GPGSIds). One instance (GPlayServicesManager::reference), kept across
// scene changes; a later one removes itself. Without a games service each call does nothing.

#include <functional>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"

namespace qp {

class Engine;
class GamesService;

class GPlayServicesManager : public MonoBehaviour {
 public:
  static InstanceField<GPlayServicesManager> reference;

  bool isSignedIn = false;

  // The answer: "Google Play Game Services Login Successful", or "Google Play Game Services Login
  // Failed" and the alert "Google Login Failed". `askedByPlayer`: a sign-in button, which may ask again;
  // `answered` learns the outcome once there is one.
  void SignIn(bool askedByPlayer = false, std::function<void(bool signedIn)> answered = {});
  void SignOut();
  bool SignInStatus() const { return isSignedIn; }
  // Only while signed in: the score goes to the coin leaderboard, whose screen opens after a successful
  // post when `showAfterPost`.
  void PostLeaderboardScore(long long score, bool showAfterPost);
  // False when the service has no screen to show. An empty id: every leaderboard.
  bool ShowLeaderboard(const std::string& leaderboardId = "");
  void UnlockAchievement(const std::string& id, double progress);
  bool ShowAchievements();
  // LOGIN with the games service's player id ("social_type" "G"); nothing in the game sends it.
  void LoginApiCall();

  // The manager on a kept object, and the local games service of this device (its record in the data
  // folder, the identifiers from the settings) when the engine has none yet.
  static void Ensure(Engine& engine);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  GamesService* Service() const;
};

}  // namespace qp
