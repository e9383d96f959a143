#pragma once
// The games service: the player's sign-in, a score posted to a leaderboard, achievement progress, and
// the service's own leaderboard and achievement screens. On a desktop the service is ours
// (LocalGamesService); the game reaches it through GPlayServicesManager.

#include <functional>
#include <string>

namespace qp {

class GamesService {
 public:
  enum class SignInResult { SignedIn, Declined, NotAsked };

  virtual ~GamesService() = default;
  // Authenticates the local player. Asked for by the player (a sign-in button), the service asks on
  // its sign-in screen unless the player is signed in; otherwise (an automatic sign-in) it signs in
  // without asking when the player agreed before, and asks at most once per run (NotAsked after that).
  virtual void SignIn(bool askedByPlayer, std::function<void(SignInResult)> done) = 0;
  virtual void SignOut() = 0;
  virtual bool IsSignedIn() const = 0;
  // The signed-in player's id; empty when nobody is signed in.
  virtual std::string PlayerId() const = 0;
  // Posts a score to a leaderboard; `done` gets the yes/no answer.
  virtual void ReportScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done = {}) = 0;
  // Reports progress (100 = unlocked) for an achievement; `done` gets the service's yes/no answer.
  virtual void ReportProgress(const std::string& achievementId, double progress,
                              std::function<void(bool)> done = {}) = 0;
  // Open the service's own screens (an empty id: every leaderboard). False when the service has no
  // screen to show.
  virtual bool ShowLeaderboard(const std::string& leaderboardId = "") = 0;
  virtual bool ShowAchievements() = 0;
};

// Reports an achievement's progress with the answer's console line ("Successfully unlocked an
// achievement" or "Failed to unlocked an achievement").
void UnlockAchievement(GamesService& service, const std::string& achievementId, double progress);

}  // namespace qp
