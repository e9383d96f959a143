// The game. Until the window exists it runs the start-up sequence headless and says so.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/App.h"
#include "shell/SceneManagement.h"

int main(int argc, char** argv) {
  CLI::App cli{"Quillop: Ludo with friends"};
  std::string dataDir, resources;
  std::vector<std::string> sets;
  cli.add_option("--data-dir", dataDir, "folder for preferences, the secure store, logs and caches");
  cli.add_option("--resources", resources, "the game's resources folder");
  cli.add_option("--set", sets, "override a setting: --set gameServerUrl=http://host:port")->type_name("NAME=VALUE");
  CLI11_PARSE(cli, argc, argv);

  qp::AppOptions options;
  options.dataDir = dataDir;
  options.resourceDir = resources;
  for (const std::string& s : sets) {
    auto eq = s.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "quillop: --set needs NAME=VALUE, got \"%s\"\n", s.c_str());
      return 2;
    }
    options.settingFlags[s.substr(0, eq)] = s.substr(eq + 1);
  }
  std::string error;
  auto app = qp::App::Create(std::move(options), &error);
  if (!app) {
    std::fprintf(stderr, "quillop: %s\n", error.c_str());
    return 1;
  }

  std::puts("Quillop: there is no window yet; running the start-up sequence headless.");
  app->Start();
  qp::Engine& engine = app->engine();
  const auto frame = std::chrono::microseconds(1000000 / 30);
  auto last = std::chrono::steady_clock::now();
  while (engine.sceneManager().GetActiveScene().buildIndex != qp::kLoginScene && engine.time().time < 30) {
    std::this_thread::sleep_until(last + frame);
    auto now = std::chrono::steady_clock::now();
    engine.Tick(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  std::printf("Quillop: reached the login scene after %.1f s; the headless run ends here.\n", engine.time().time);
  return 0;
}
