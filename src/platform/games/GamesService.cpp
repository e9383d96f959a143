#include "platform/games/GamesService.h"

#include <algorithm>

namespace qp {

void LocalGamesService::ReportProgress(const std::string& achievementId, double progress,
                                       std::function<void(bool)> done) {
  reports.push_back({achievementId, progress});
  if (onReport) onReport(reports.back());
  if (done) done(answer);
}

bool LocalGamesService::IsUnlocked(const std::string& achievementId) const {
  return std::any_of(reports.begin(), reports.end(),
                     [&](const Report& r) { return r.achievementId == achievementId && r.progress >= 100; });
}

int LocalGamesService::ReportCount(const std::string& achievementId) const {
  return static_cast<int>(std::count_if(reports.begin(), reports.end(),
                                        [&](const Report& r) { return r.achievementId == achievementId; }));
}

}  // namespace qp
