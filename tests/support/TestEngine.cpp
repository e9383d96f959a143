/*
 * Builds an engine around test doubles. Restart is Shutdown followed by Boot, and dir_ outlives
 * both, so the new engine finds the earlier data.
 */
#include "support/TestEngine.h"

#include <cstdlib>

namespace qp::test {

TestEngine::TestEngine() { Boot(); }

TestEngine::~TestEngine() { Shutdown(); }

void TestEngine::Boot() {
  EngineOptions options;
  options.dataDir = dir_.path() / "data";
  options.resourceDir = QUILLOP_RESOURCE_DIR;
  options.clock = std::make_unique<ManualClock>();
  auto audio = std::make_unique<RecordingAudioOutput>();
  // Taken before ownership moves into the options; the pointer is good until Shutdown, which
  // clears it along with the engine.
  audio_ = audio.get();
  options.audio = std::move(audio);
  // Test output stays quiet unless asked for.
  options.consoleToStderr = std::getenv("QUILLOP_TEST_LOG") != nullptr;
  log_ = std::make_shared<MemorySink>();
  options.consoleSinks.push_back(log_);
  engine_ = std::make_unique<Engine>(std::move(options));
}

void TestEngine::Restart() {
  Shutdown();
  Boot();
}

void TestEngine::Shutdown() {
  engine_.reset();
  audio_ = nullptr;
}

}  // namespace qp::test
