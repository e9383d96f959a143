// What the window costs, with the software renderer at the full canvas size (1080 x 1920):
//   - launch: from creating the game to the first drawn frame of the login scene (the start-up scene
//     itself waits about 3 seconds, as it should);
//   - frame time (median and p99) of the main menu and of a four-seat match against the computer, every
//     frame drawn in full;
//   - CPU use of an idle main menu running in real time at the game's frame rate, with the window
//     drawing only frames that changed.
//
//   build/release/bench/render/render_bench [--frames N] [--idle-seconds S]
//
// It prints its figures; it never fails on them.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/Engine.h"
#include "match/GameManager.h"
#include "match/SimulatedHuman.h"
#include "render/Window.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Stats {
  double median = 0, p99 = 0;
};

Stats Summarise(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples.size())))]; };
  return {at(0.5), at(0.99)};
}

struct Game {
  std::unique_ptr<qp::render::Window> window;
  std::unique_ptr<qp::App> app;
};

Game Launch(const std::filesystem::path& data, std::unique_ptr<qp::Clock> clock) {
  Game g;
  std::string error;
  g.window = qp::render::Window::Open({1080, 1920, true, true, false, "bench"}, &error);
  if (!g.window) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    std::exit(1);
  }
  qp::AppOptions options;
  options.dataDir = data;
  options.clock = std::move(clock);
  options.consoleToStderr = false;
  g.app = qp::App::Create(std::move(options), &error);
  if (!g.app) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    std::exit(1);
  }
  g.app->engine().SetRenderer(g.window.get());
  return g;
}

// Wall time of `frames` frames, each drawn in full.
std::vector<double> TimeFrames(Game& g, int frames) {
  std::vector<double> times;
  qp::Engine& engine = g.app->engine();
  for (int i = 0; i < frames; ++i) {
    g.window->Invalidate();
    auto start = Clock::now();
    engine.Step(1.0 / 60);
    times.push_back(Seconds(Clock::now() - start));
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  double idleSeconds = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(10, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--idle-seconds") == 0) idleSeconds = std::max(1.0, std::atof(argv[i + 1]));
  }

  // Launch, in real time.
  {
    qp::test::TempDir data("quillop-bench");
    auto start = Clock::now();
    Game g = Launch(data.path(), nullptr);
    double created = Seconds(Clock::now() - start);
    g.app->Start();
    qp::Engine& engine = g.app->engine();
    auto last = Clock::now();
    while (engine.sceneManager().GetActiveScene().buildIndex != 1 && Seconds(Clock::now() - start) < 30) {
      auto now = Clock::now();
      engine.Tick(Seconds(now - last));
      last = now;
      g.window->Pace(engine);
    }
    engine.Tick(Seconds(Clock::now() - last));  // the login scene's first drawn frame
    double total = Seconds(Clock::now() - start);
    std::printf("launch: game created in %.3f s; first frame of the login scene after %.3f s (the start-up scene waits ~3 s)\n",
                created, total);
    g.app->engine().SetRenderer(nullptr);
  }

  // Frame times, on a manual clock as fast as the machine draws.
  {
    qp::test::TempDir data("quillop-bench");
    Game g = Launch(data.path(), std::make_unique<qp::ManualClock>());
    qp::Engine& engine = g.app->engine();
    g.app->Start();
    engine.RunFor(0.5, 1.0 / 60);
    engine.sceneManager().LoadScene(2);
    engine.RunFor(3.0, 1.0 / 60);  // past the menu's own start-up
    Stats menu = Summarise(TimeFrames(g, frames));
    std::printf("main menu frame: median %.2f ms, p99 %.2f ms (%.0f frames/s at the median)\n", menu.median * 1e3,
                menu.p99 * 1e3, 1.0 / menu.median);

    qp::GameManager::reference->SetGameData(qp::GameMode::PvM, 4, qp::PlayerColor::Red);
    qp::GameObject::Create("SimulatedHuman")->AddComponent<qp::SimulatedHuman>();
    engine.RunFor(2.0, 1.0 / 60);
    Stats match = Summarise(TimeFrames(g, frames));
    std::printf("4-seat match frame: median %.2f ms, p99 %.2f ms (%.0f frames/s at the median)\n", match.median * 1e3,
                match.p99 * 1e3, 1.0 / match.median);
    g.app->engine().SetRenderer(nullptr);
  }

  // An idle main menu in real time.
  {
    qp::test::TempDir data("quillop-bench");
    Game g = Launch(data.path(), nullptr);
    qp::Engine& engine = g.app->engine();
    g.app->Start();
    engine.sceneManager().LoadScene(2);
    auto last = Clock::now();
    auto runFor = [&](double seconds) {
      auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
      while (Clock::now() < until) {
        g.window->PumpEvents(engine);
        auto now = Clock::now();
        engine.Tick(Seconds(now - last));
        last = now;
        g.window->Pace(engine);
      }
    };
    runFor(3.0);  // let the menu settle
    long long drawnBefore = g.window->framesDrawn();
    double cpuBefore = CpuSeconds();
    long long ticksBefore = engine.time().frameCount;
    auto wallStart = Clock::now();
    runFor(idleSeconds);
    double wall = Seconds(Clock::now() - wallStart);
    double cpu = CpuSeconds() - cpuBefore;
    std::printf("idle main menu: %.1f%% of one core over %.1f s (%lld frames run, %lld drawn)\n", 100 * cpu / wall, wall,
                engine.time().frameCount - ticksBefore, g.window->framesDrawn() - drawnBefore);
    g.app->engine().SetRenderer(nullptr);
  }
  return 0;
}
