#pragma once
// The games service: achievement progress reported to the platform's games service. The real client
// comes with the games-service work; until then, and in tests and the simulator, the local stand-in
// answers at once and keeps every report.

#include <functional>
#include <string>
#include <vector>

namespace qp {

class GamesService {
 public:
  virtual ~GamesService() = default;
  // Reports progress (100 = unlocked) for an achievement; `done` gets the service's yes/no answer.
  virtual void ReportProgress(const std::string& achievementId, double progress,
                              std::function<void(bool)> done = {}) = 0;
};

class LocalGamesService : public GamesService {
 public:
  struct Report {
    std::string achievementId;
    double progress = 0;
  };

  void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done = {}) override;
  // Whether an achievement has been reported fully unlocked.
  bool IsUnlocked(const std::string& achievementId) const;
  int ReportCount(const std::string& achievementId) const;

  bool answer = true;            // what the service answers to every report
  std::vector<Report> reports;   // in the order they were made
  std::function<void(const Report&)> onReport;  // told of each report, as it is made
};

}  // namespace qp
