/*
 * Finds the current engine's match watcher; null without an engine too.
 */
#include "match/MatchObserver.h"

#include "engine/Engine.h"

namespace qp {

MatchObserver* FindMatchObserver() {
  Engine* engine = Engine::Current();
  return engine ? engine->services().Get<MatchObserver>() : nullptr;
}

}  // namespace qp
