#include "app/sim/SimRunner.h"

#include <ctime>

#include "engine/Engine.h"
#include "match/GameManager.h"
#include "match/GameplayScene.h"
#include "match/LudoBoardManager.h"
#include "match/MatchRandom.h"
#include "match/SimulatedHuman.h"
#include "match/TokenController.h"

namespace qp::sim {

namespace {

// Counts processor time used by the whole process, so time spent waiting is left out. 2 s and
// 500000000 ns give 2.5.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

SimRunner::SimRunner(Engine& engine, std::shared_ptr<const BoardDefinition> board, SimOptions options,
                     std::ostream& out)
    : engine_(engine),
      options_(std::move(options)),
      backend_(std::make_shared<RecordingBackendRequester>()),
      games_(std::make_shared<LocalGamesService>()) {
  backend_->answerAtOnce = true;
  backend_->token = "simulated-session";
  tracer_ = std::make_shared<TraceWriter>(out, options_.trace, [backend = backend_.get(), this] {
    // The result recorded with the backend during this match, if any.
    TraceWriter::Json record = nullptr;
    for (std::size_t i = firstRequest_; i < backend->requests.size(); ++i) {
      const auto& r = backend->requests[i];
      if (r.apiKeyName != "SAVE_AI_GAME") continue;
      record = TraceWriter::Json::object();
      for (const auto& [key, value] : r.fields) record[key] = value;
    }
    return record;
  });
  auto random = std::make_shared<MatchRandom>(options_.seed);
  random->ForceDice(options_.dice);
  Services& services = engine_.services();
  services.Provide<MatchRandom>(random);
  services.Provide<BackendRequester>(backend_);
  services.Provide<GamesService>(games_);
  services.Provide<MatchObserver>(tracer_);
  RegisterGameplayScene(engine_, std::move(board), GameplaySceneOptions{options_.display});
  BuildMatchObjects(engine_);
  GameObject::Create("SimulatedHuman")->AddComponent<SimulatedHuman>()->choice = options_.human;
}

SimRunner::~SimRunner() {
  // Withdraws the observer only if it is still this runner's, so one installed later on the same
  // engine is left alone.
  if (engine_.services().Get<MatchObserver>() == tracer_.get()) engine_.services().Provide<MatchObserver>(nullptr);
}

// The caller keeps ownership, so the watcher must stay alive until it is replaced or set to null.
void SimRunner::SetWatcher(MatchObserver* watcher) { tracer_->watcher = watcher; }

long long SimRunner::rolls() const { return tracer_->rolls; }

bool SimRunner::PlayMatch() {
  GameManager* match = GameManager::reference;
  if (!match) return false;
  tracer_->BeginMatch();
  firstRequest_ = backend_->requests.size();
  if (options_.mode == GameMode::PvM) {
    match->SetGameData(GameMode::PvM, options_.players, options_.color);
  } else {
    match->SetGameData(GameMode::OffMulti, options_.players, options_.names, options_.colors);
  }
  const double start = engine_.time().time;
  while (!tracer_->resultSeen) {
    if (engine_.time().time - start > kMaxMatchSeconds) return false;
    engine_.Step(options_.dt);
  }
  ++played_;
  return true;
}

int SimRunner::Run(std::ostream& err) {
  const double cpuStart = CpuSeconds();
  for (int i = 0; i < options_.matches; ++i) {
    if (!PlayMatch()) {
      err << "quillop-sim: match " << (i + 1) << " did not end within " << kMaxMatchSeconds << " s of game time\n";
      return 1;
    }
  }
  const double cpu = CpuSeconds() - cpuStart;
  tracer_->Write(TraceWriter::Json{{"ev", "summary"},
                      {"matches", played_},
                      {"rolls", tracer_->rolls},
                      {"cpuSeconds", cpu},
                      {"matchesPerSecond", cpu > 0 ? played_ / cpu : 0.0}});
  return 0;
}

}  // namespace qp::sim
