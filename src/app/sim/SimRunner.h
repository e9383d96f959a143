#pragma once
// Plays offline matches through the real gameplay scene on an engine with a manual clock, as fast as the
// processor allows: the simulated human presses for the human seats, the computer plays its own. With
// the trace on, every step of every match is written as one JSON object per line:
//
//   {"ev":"start","mode":"PvM","seats":[{"turn":1,"name":"YOU","color":"R","type":"Human"},...]}
//   {"ev":"roll","turn":T,"value":V,"repeat":B}            V is -1 for a third six
//   {"ev":"pass","turn":T}
//   {"ev":"move","turn":T,"color":"R","token":I,"from":"SpawnR0","to":"Ring00","dice":V}
//   {"ev":"capture","color":"B","token":I,"at":"Ring05","spawn":"SpawnB2"}
//   {"ev":"finish","turn":T}
//   {"ev":"endturn","turn":T,"again":B}
//   {"ev":"turn","turn":T}
//   {"ev":"achievement","id":"achievement_first_win"}
//   {"ev":"result","header":"...","body":"..." or null,"names":[...],"didWin":B,
//    "record":{"game_status":"W","bet_coins":"100"} or null}
//   {"ev":"summary","matches":N,"rolls":R,"cpuSeconds":S,"matchesPerSecond":X}
//
// Seats are listed in turn-ID order; "names" is the ranking a multi-seat result lists (empty for a
// two-seat result, whose body names the winner); "record" holds the result sent to the backend, if any.
// These members and their order stay as they are; later members go at the end of an object.

#include <memory>
#include <ostream>

#include "app/sim/SimOptions.h"
#include "app/sim/TraceWriter.h"
#include "match/BackendRequester.h"
#include "match/BoardDefinition.h"
#include "match/MatchObserver.h"
#include "platform/games/LocalGamesService.h"

namespace qp {
class Engine;
}

namespace qp::sim {

class SimRunner {
 public:
  // A match that has not ended after this much game time is reported as stuck.
  static constexpr double kMaxMatchSeconds = 6 * 3600;

  // Sets up `engine` (services, the gameplay scene from `board`, the long-lived match objects and the
  // simulated human); the trace, when asked for, goes to `out`.
  SimRunner(Engine& engine, std::shared_ptr<const BoardDefinition> board, SimOptions options, std::ostream& out);
  ~SimRunner();
  SimRunner(const SimRunner&) = delete;
  SimRunner& operator=(const SimRunner&) = delete;

  // Told of every step after the trace (the invariant checks).
  void SetWatcher(MatchObserver* watcher);
  // One match from set-up to its result; false when it did not end in time.
  bool PlayMatch();
  // Every match and then the summary line; the exit status (1 when a match did not end).
  int Run(std::ostream& err);

  long long rolls() const;
  int matchesPlayed() const { return played_; }
  RecordingBackendRequester& backend() { return *backend_; }
  LocalGamesService& games() { return *games_; }

 private:
  Engine& engine_;
  SimOptions options_;
  std::shared_ptr<RecordingBackendRequester> backend_;
  std::shared_ptr<LocalGamesService> games_;
  std::shared_ptr<TraceWriter> tracer_;
  std::size_t firstRequest_ = 0;  // the backend's first request of the current match
  int played_ = 0;
};

}  // namespace qp::sim
