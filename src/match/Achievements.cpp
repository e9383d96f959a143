#include "match/Achievements.h"

#include <string>

#include "engine/Engine.h"
#include "match/MatchObserver.h"
#include "platform/games/GPGSIds.h"
#include "platform/games/GamesService.h"
#include "shell/Settings.h"

namespace qp::achievements {

void Unlock(std::string_view id) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  if (GamesService* games = engine->services().Get<GamesService>()) {
    UnlockAchievement(*games, GPGSIds::Get(engine->services().Get<Settings>(), id), 100);
  }
  if (MatchObserver* observer = FindMatchObserver()) observer->OnAchievement(id);
}

}  // namespace qp::achievements
