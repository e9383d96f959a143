#pragma once
// Everything the game needs before its first frame: the data folder, the settings, the outside
// services, the engine and its scenes. The game's main, the UI script runner and the end-to-end tests
// all start the game through this.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "shell/Settings.h"

namespace qp {

struct AppOptions {
  std::filesystem::path dataDir;      // empty: $XDG_DATA_HOME/quillop or ~/.local/share/quillop
  std::filesystem::path resourceDir;  // empty: QUILLOP_RESOURCES or the source tree's resources/
  std::map<std::string, std::string> settingFlags;  // --set name=value
  std::unique_ptr<Clock> clock;       // empty: the steady clock
  std::unique_ptr<AudioOutput> audio;
  // The machine's microphone; the "microphoneSource" setting may put a test source in its place.
  std::unique_ptr<AudioCapture> capture;
  bool consoleToStderr = true;
  std::vector<std::shared_ptr<LogSink>> consoleSinks;  // more sinks of the console
};

class App {
 public:
  // Null, with one message naming the file, when a resource is missing or malformed.
  static std::unique_ptr<App> Create(AppOptions options, std::string* error);
  static std::filesystem::path DefaultDataDir();

  Engine& engine() { return *engine_; }
  const Settings& settings() const { return *settings_; }
  // Loads the start-up scene; the first frame builds it.
  void Start();

 private:
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<Settings> settings_;
};

}  // namespace qp
