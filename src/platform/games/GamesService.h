#pragma once
// The games service: the player's sign-in, a score posted to a leaderboard, achievement progress, and
// the service's own leaderboard and achievement screens. The real client comes with the games-service
// work; until then, and in tests and the simulator, the local stand-in answers at once and keeps every
// request.

#include <functional>
#include <string>
#include <vector>

namespace qp {

class GamesService {
 public:
  virtual ~GamesService() = default;
  // Authenticates the local player; `done` gets the service's yes/no answer.
  virtual void SignIn(std::function<void(bool)> done) = 0;
  virtual void SignOut() = 0;
  virtual bool IsSignedIn() const = 0;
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

class LocalGamesService : public GamesService {
 public:
  struct Report {
    std::string achievementId;
    double progress = 0;
  };
  struct Score {
    std::string leaderboardId;
    long long score = 0;
  };

  void SignIn(std::function<void(bool)> done) override;
  void SignOut() override { signedIn = false; }
  bool IsSignedIn() const override { return signedIn; }
  void ReportScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done = {}) override;
  void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done = {}) override;
  // The stand-in has no screens: it counts the requests and says none was shown.
  bool ShowLeaderboard(const std::string& leaderboardId = "") override;
  bool ShowAchievements() override;
  // Whether an achievement has been reported fully unlocked.
  bool IsUnlocked(const std::string& achievementId) const;
  int ReportCount(const std::string& achievementId) const;

  bool answer = true;            // what the service answers to every report
  bool signInAnswer = true;      // what it answers to a sign-in
  bool signedIn = false;
  int signInCount = 0;
  int leaderboardScreens = 0, achievementScreens = 0;
  std::vector<Report> reports;   // in the order they were made
  std::vector<Score> scores;
  std::function<void(const Report&)> onReport;  // told of each report, as it is made
};

}  // namespace qp
