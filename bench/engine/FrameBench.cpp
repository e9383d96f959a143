// Cost of a frame: component updates, routine resumes, and the memory an object takes.
//
//   build/release/bench/engine/engine_bench
//
// Prints, per benchmark, the time per frame and the derived cost per update or per resume, and the heap
// bytes one object with one updating component takes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/Engine.h"
#include "engine/MonoBehaviour.h"

namespace {

// Times single steps of an engine on a manual clock, so a frame's cost can be divided by the work
// put into it. The program's global operator new is replaced to add each size it is asked for to
// this counter, which the memory benchmark reads before and after creating its objects. Each
// benchmark builds its own engine, and those that time frames step it once beforehand to keep
// first-frame work out of the figures.
std::atomic<long long> g_allocatedBytes{0};

}  // namespace

// Frees are not subtracted, so the difference of two readings is the bytes requested in between,
// including buffers already released. A size of 0 asks malloc for 1 byte, since malloc(0) may
// return null and would end as bad_alloc.
void* operator new(std::size_t size) {
  g_allocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Has to use free, because the replaced operator new takes its memory from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Spinner : public qp::MonoBehaviour {
 public:
  float angle = 0;

 protected:
  void Update() override { angle += static_cast<float>(time().deltaTime) * 90.0f; }
};

class Host : public qp::MonoBehaviour {};

std::unique_ptr<qp::Engine> MakeEngine() {
  qp::EngineOptions options;
  options.clock = std::make_unique<qp::ManualClock>();
  options.consoleToStderr = false;
  return std::make_unique<qp::Engine>(std::move(options));
}

// Never finishes, so the number of live routines stays constant during the timing. The counter
// must stay valid for as long as frames run.
qp::Routine Forever(long long* counter) {
  while (true) {
    ++*counter;
    co_await qp::NextFrame();
  }
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  auto engine = MakeEngine();
  for (int i = 0; i < count; ++i) qp::GameObject::Create("Spinner")->AddComponent<Spinner>();
  engine->Step(1.0 / 60);
  for (auto _ : state) engine->Step(1.0 / 60);
  // The rate is count times iterations over the elapsed time, and kInvert turns it into seconds
  // per update: 10,000 components in a 500 us frame give 50 ns.
  state.counters["per_update"] = benchmark::Counter(static_cast<double>(count),
                                                        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRunningRoutines(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  auto engine = MakeEngine();
  auto* host = qp::GameObject::Create("Host")->AddComponent<Host>();
  long long resumes = 0;
  for (int i = 0; i < count; ++i) host->StartCoroutine("spin", Forever(&resumes));
  engine->Step(1.0 / 60);
  for (auto _ : state) engine->Step(1.0 / 60);
  state.counters["per_resume"] = benchmark::Counter(static_cast<double>(count),
                                                        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_FrameWithRunningRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The whole case of the benchmark's aim: 10,000 updating objects and 1,000 routines in one frame.
void BM_FrameWithBoth(benchmark::State& state) {
  auto engine = MakeEngine();
  for (int i = 0; i < 10000; ++i) qp::GameObject::Create("Spinner")->AddComponent<Spinner>();
  auto* host = qp::GameObject::Create("Host")->AddComponent<Host>();
  long long resumes = 0;
  for (int i = 0; i < 1000; ++i) host->StartCoroutine("spin", Forever(&resumes));
  engine->Step(1.0 / 60);
  for (auto _ : state) engine->Step(1.0 / 60);
  benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_FrameWithBoth)->Unit(benchmark::kMicrosecond);

void BM_BytesPerObject(benchmark::State& state) {
  for (auto _ : state) {
    auto engine = MakeEngine();
    constexpr int kCount = 10000;
    long long before = g_allocatedBytes.load();
    for (int i = 0; i < kCount; ++i) qp::GameObject::Create("Spinner")->AddComponent<Spinner>();
    long long after = g_allocatedBytes.load();
    // Each iteration overwrites the figure, so the last one is reported.
    state.counters["bytes_per_object"] = static_cast<double>(after - before) / kCount;
  }
}
BENCHMARK(BM_BytesPerObject)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
