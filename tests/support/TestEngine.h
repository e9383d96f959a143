#pragma once
// An engine for one test: a manual clock, a fresh data folder, the console captured in memory and a
// recording audio output. Restart() ends the engine and starts a new one on the same data folder, as
// quitting and launching the game again would.

#include <memory>
#include <string_view>

#include "engine/Engine.h"
#include "support/TempDir.h"

namespace qp::test {

class TestEngine {
 public:
  TestEngine();
  ~TestEngine();

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  MemorySink& log() { return *log_; }
  RecordingAudioOutput& audio() { return *audio_; }
  const std::filesystem::path& dataDir() const { return dir_.path(); }

  // One frame of `dt` seconds on the manual clock.
  void Frame(double dt = 1.0 / 30.0) { engine_->Step(dt); }
  void RunFor(double seconds, double dt = 1.0 / 30.0) { engine_->RunFor(seconds, dt); }
  void Restart();
  // Ends the engine without starting another.
  void Shutdown();

 private:
  void Boot();

  TempDir dir_;
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<MemorySink> log_;
  RecordingAudioOutput* audio_ = nullptr;
};

}  // namespace qp::test
