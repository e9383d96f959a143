// Online matches between devices in this process (quillop-sim --mode onmulti) against a game server,
// and the CPU time of one frame of a device's whole game during an online match, beside the offline
// frame of match_bench.
//
//   QUILLOP_BENCH_SERVER=http://127.0.0.1:4321 build/release/bench/match/online_bench
//
// The server should allow a high event rate per connection (the reference server with
// QUILLOP_SOCKET_EVENTS_PER_SECOND=5000 QUILLOP_SOCKET_EVENT_BURST=5000): the devices play many times
// faster than people.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

#include "app/sim/OnlineSimRunner.h"
#include "engine/Engine.h"
#include "match/GameManager.h"

namespace {

qp::sim::SimOptions Devices(int players) {
  qp::sim::SimOptions o;
  o.mode = qp::GameMode::OnMulti;
  o.players = players;
  const char* server = std::getenv("QUILLOP_BENCH_SERVER");
  o.server = server ? server : "";
  o.speed = 1000;
  o.matchTimeout = 120;
  o.human = qp::SimulatedHuman::Choice::Random;
  return o;
}

bool Boot(benchmark::State& state, qp::sim::OnlineSimRunner& runner) {
  std::string error;
  if (std::getenv("QUILLOP_BENCH_SERVER") == nullptr) error = "set QUILLOP_BENCH_SERVER to a game server's address";
  else if (runner.Boot(&error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

void OnlineMatches(benchmark::State& state, int players) {
  std::ostringstream trace;
  qp::sim::OnlineSimRunner runner(Devices(players), trace);
  if (!Boot(state, runner)) return;
  for (auto _ : state) {
    std::string error;
    if (!runner.PlayMatch(&error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(OnlineMatches, two_seats, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(OnlineMatches, four_seats, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// One frame of one device's whole game (the gameplay scene with its display, the game-server client,
// the online seat panels) during a two-seat online match; the other device plays on outside the timing.
void OnlineGameplayFrame(benchmark::State& state) {
  std::ostringstream trace;
  qp::sim::SimOptions o = Devices(2);
  qp::sim::OnlineSimRunner runner(o, trace);
  if (!Boot(state, runner)) return;
  // Both devices in a match: the frames timed are frames of play.
  auto inPlay = [&] {
    std::string error;
    if (runner.InMatch(0) && runner.InMatch(1)) return true;
    if (runner.MatchOver()) runner.BeginMatch();
    if (!runner.RunUntil([&] { return runner.InMatch(0) && runner.InMatch(1); }, &error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    return true;
  };
  runner.BeginMatch();
  for (auto _ : state) {
    runner.StepDevice(0);
    state.PauseTiming();
    runner.StepDevice(1);
    const bool ok = inPlay();
    state.ResumeTiming();
    if (!ok) break;
  }
}

BENCHMARK(OnlineGameplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();
