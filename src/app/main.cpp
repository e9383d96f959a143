// The game: a window with the whole game in it, or a UI script run headless.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "app/App.h"
#include "app/ScriptRunner.h"
#include "app/StopSignals.h"
#include "match/MatchRandom.h"
#include "render/SdlAudioCapture.h"
#include "render/SdlAudioOutput.h"
#include "render/Window.h"

namespace {

// Status 1 is for failures while starting or running; callers pass 2 for a bad option value or a
// script file that cannot be read.
int Fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "quillop: %s\n", message.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Quillop: Ludo with friends"};
  std::string dataDir, resources, script, output = ".", size = "540x960";
  std::vector<std::string> sets;
  bool headless = false, software = false, mute = false, realTime = false;
  double speed = 1.0, frameRate = 60;
  std::string dice;
  cli.add_option("--data-dir", dataDir, "folder for preferences, the secure store, logs and caches");
  cli.add_option("--resources", resources, "the game's resources folder");
  cli.add_option("--set", sets, "override a setting: --set gameServerUrl=http://host:port")->type_name("NAME=VALUE");
  cli.add_option("--window", size, "window size in pixels")->type_name("WIDTHxHEIGHT");
  cli.add_flag("--software", software, "draw with the software renderer");
  cli.add_flag("--headless", headless, "no visible window (offscreen drawing, no sound device)");
  cli.add_flag("--mute", mute, "no sound device");
  cli.add_option("--script", script, "run a UI script (headless unless --window is given with --show)");
  cli.add_option("--output", output, "folder for the script's screenshots");
  cli.add_option("--speed", speed, "scripts: game time may run this many times faster than real time");
  cli.add_option("--frame-rate", frameRate, "scripts: frames per second of game time");
  cli.add_flag("--real-time", realTime, "scripts: game time follows the real clock, frame by frame");
  cli.add_option("--dice", dice, "testing aid: the die's first values, comma-separated (1 to 6), then the random die")
      ->type_name("V,V,...");
  CLI11_PARSE(cli, argc, argv);

  qp::AppOptions options;
  options.dataDir = dataDir;
  options.resourceDir = resources;
  for (const std::string& s : sets) {
    auto eq = s.find('=');
    if (eq == std::string::npos || eq == 0) return Fail("--set needs NAME=VALUE, got \"" + s + "\"", 2);
    options.settingFlags[s.substr(0, eq)] = s.substr(eq + 1);
  }
  qp::render::WindowOptions windowOptions;
  if (std::sscanf(size.c_str(), "%dx%d", &windowOptions.width, &windowOptions.height) != 2 || windowOptions.width < 100 ||
      windowOptions.height < 100 || windowOptions.width > 8192 || windowOptions.height > 8192) {
    return Fail("--window needs WIDTHxHEIGHT, got \"" + size + "\"", 2);
  }
  if (!(speed > 0 && speed <= 1000)) return Fail("--speed needs a number above 0", 2);
  if (!(frameRate >= 10 && frameRate <= 240)) return Fail("--frame-rate needs a number from 10 to 240", 2);
  windowOptions.headless = headless || !script.empty();
  windowOptions.software = software;

  // From here on SIGTERM and SIGINT end the run between two frames, as a quit does.
  qp::InstallStopSignals();
  std::string error;
  auto window = qp::render::Window::Open(windowOptions, &error);
  if (!window) return Fail(error + (windowOptions.headless ? "" : " (no display? try --headless)"));

  if (!mute && !windowOptions.headless) {
    auto audio = std::make_unique<qp::render::SdlAudioOutput>();
    if (audio->Open(&error)) options.audio = std::move(audio);
    else std::fprintf(stderr, "quillop: no sound device (%s); playing without sound\n", error.c_str());
  }
  options.capture = std::make_unique<qp::render::SdlAudioCapture>();
  if (!script.empty()) options.clock = std::make_unique<qp::ManualClock>();
  auto app = qp::App::Create(std::move(options), &error);
  if (!app) return Fail(error);
  qp::Engine& engine = app->engine();
  engine.SetRenderer(window.get());
  if (!dice.empty()) {
    std::vector<int> values;
    std::stringstream list(dice);
    for (std::string v; std::getline(list, v, ',');) {
      if (v.size() != 1 || v[0] < '1' || v[0] > '6') return Fail("--dice takes values from 1 to 6, got \"" + v + "\"", 2);
      values.push_back(v[0] - '0');
    }
    qp::MatchRandom::For(engine).ForceDice(values);
  }
  app->Start();

  if (!script.empty()) {
    std::vector<std::string> lines;
    if (!qp::ScriptRunner::ReadFile(script, &lines, &error)) return Fail(error, 2);
    qp::ScriptRunner runner(engine, {1.0 / frameRate, speed, realTime, output, [] { return qp::StopSignal() != 0; },
                                     std::filesystem::path(script).parent_path()});
    bool ok = runner.Run(lines, &error);
    engine.SetRenderer(nullptr);
    if (runner.stopped()) {
      return Fail(script + ": " + error + " (" + qp::StopSignalName(qp::StopSignal()) + ")", 128 + qp::StopSignal());
    }
    if (!ok) return Fail(script + ": " + error);
    std::printf("quillop: %s passed\n", script.c_str());
    return 0;
  }

  auto last = std::chrono::steady_clock::now();
  while (window->PumpEvents(engine) && !engine.application().quitRequested && qp::StopSignal() == 0) {
    auto now = std::chrono::steady_clock::now();
    double dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
    last = now;
    engine.Tick(dt);
    window->Pace(engine);
  }
  engine.SetRenderer(nullptr);
  if (const int signal = qp::StopSignal()) std::fprintf(stderr, "quillop: stopped by %s\n", qp::StopSignalName(signal));
  return 0;
}
