#include "platform/games/GamesService.h"

#include "engine/Debug.h"

namespace qp {

void UnlockAchievement(GamesService& service, const std::string& achievementId, double progress) {
  service.ReportProgress(achievementId, progress, [](bool success) {
    Debug::Log(success ? "Successfully unlocked an achievement" : "Failed to unlocked an achievement");
  });
}

}  // namespace qp
