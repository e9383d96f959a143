/*
 * Stands in for the games service by keeping requests in memory and running each callback before
 * the call returns, with answers set beforehand in public fields. Whether an achievement is
 * unlocked is not stored but worked out from the recorded reports.
 */
#include "platform/games/GamesService.h"

#include <algorithm>

namespace qp {

void LocalGamesService::SignIn(std::function<void(bool)> done) {
  ++signInCount;
  // Set before the callback, which may already ask IsSignedIn.
  signedIn = signInAnswer;
  if (done) done(signInAnswer);
}

void LocalGamesService::ReportScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done) {
  scores.push_back({leaderboardId, score});
  if (done) done(answer);
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double progress,
                                       std::function<void(bool)> done) {
  reports.push_back({achievementId, progress});
  // The listener hears of the report before `done`; its reference lasts only until `reports` next
  // grows.
  if (onReport) onReport(reports.back());
  if (done) done(answer);
}

bool LocalGamesService::ShowLeaderboard(const std::string&) {
  ++leaderboardScreens;
  return false;
}

bool LocalGamesService::ShowAchievements() {
  ++achievementScreens;
  return false;
}

bool LocalGamesService::IsUnlocked(const std::string& achievementId) const {
  // Progress is not summed: two reports of 50 leave it locked.
  return std::any_of(reports.begin(), reports.end(),
                     [&](const Report& r) { return r.achievementId == achievementId && r.progress >= 100; });
}

int LocalGamesService::ReportCount(const std::string& achievementId) const {
  return static_cast<int>(std::count_if(reports.begin(), reports.end(),
                                        [&](const Report& r) { return r.achievementId == achievementId; }));
}

}  // namespace qp
