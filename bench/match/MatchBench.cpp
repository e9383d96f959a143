// Simulated matches per second on one core at the default step (1/30 s), headless as quillop-sim plays
// them and with the whole display built, and the CPU time of one frame of the gameplay scene in the
// middle of a four-seat match.
//
//   build/release/bench/match/match_bench
//
// Each match benchmark prints the CPU time per match, matches per CPU second, and the frames and rolls a
// match took on average.

#include <benchmark/benchmark.h>

#include <sstream>

#include "app/sim/SimRunner.h"
#include "engine/Engine.h"
#include "match/GameManager.h"

namespace {

using qp::GameMode;

std::shared_ptr<const qp::BoardDefinition> Board() {
  static const auto board = [] {
    std::string error;
    auto loaded = qp::LoadBoardFile(std::filesystem::path(QUILLOP_RESOURCE_DIR) / "board.json", &error);
    if (!loaded) std::abort();
    return std::make_shared<const qp::BoardDefinition>(std::move(*loaded));
  }();
  return board;
}

qp::EngineOptions Headless() {
  qp::EngineOptions options;
  options.clock = std::make_unique<qp::ManualClock>();
  options.consoleToStderr = false;
  options.resourceDir = QUILLOP_RESOURCE_DIR;
  return options;
}

qp::sim::SimOptions Match(GameMode mode, int players, bool display) {
  qp::sim::SimOptions o;
  o.mode = mode;
  o.players = players;
  o.display = display;
  o.human = qp::SimulatedHuman::Choice::Random;
  const std::vector<std::string> codes = {"R", "B", "G", "Y"};
  for (int i = 0; i < players && mode == GameMode::OffMulti; ++i) {
    o.colors.push_back(codes[static_cast<std::size_t>(i)]);
    o.names.push_back("Player " + std::to_string(i + 1));
  }
  return o;
}

void PlayMatches(benchmark::State& state, GameMode mode, int players, bool display) {
  qp::Engine engine(Headless());
  std::ostringstream trace;
  qp::sim::SimRunner runner(engine, Board(), Match(mode, players, display), trace);
  const long long frames = engine.time().frameCount;
  for (auto _ : state) {
    if (!runner.PlayMatch()) state.SkipWithError("a match did not end");
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["matches/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["frames/match"] = static_cast<double>(engine.time().frameCount - frames) / n;
  state.counters["rolls/match"] = static_cast<double>(runner.rolls()) / n;
}

BENCHMARK_CAPTURE(PlayMatches, pvm_2_seats, GameMode::PvM, 2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayMatches, pvm_4_seats, GameMode::PvM, 4, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayMatches, offmulti_2_seats, GameMode::OffMulti, 2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayMatches, offmulti_4_seats, GameMode::OffMulti, 4, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayMatches, pvm_4_seats_with_display, GameMode::PvM, 4, true)->Unit(benchmark::kMillisecond);

// One frame of the whole gameplay scene (board, tokens, die, display) during a four-seat match against
// the computer; a match that ends is replaced by a new one outside the timing.
void GameplayFrame(benchmark::State& state) {
  qp::Engine engine(Headless());
  std::ostringstream trace;
  qp::sim::SimOptions o = Match(GameMode::PvM, 4, true);
  qp::sim::SimRunner runner(engine, Board(), o, trace);
  qp::GameManager* match = qp::GameManager::reference;
  auto begin = [&] {
    match->SetGameData(GameMode::PvM, 4, qp::PlayerColor::Red);
    engine.RunFor(5);  // past the scene load, into the play
  };
  begin();
  for (auto _ : state) {
    engine.Step(o.dt);
    if (match->GetCurrentState() == qp::ManagerState::MATCH_END) {
      state.PauseTiming();
      begin();
      state.ResumeTiming();
    }
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(GameplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
