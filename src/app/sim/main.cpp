// quillop-sim: plays matches headless (offline, or online between devices in this process) and prints
// their trace and a summary.

#include <cstdio>
#include <iostream>

#include "app/sim/OnlineSimRunner.h"
#include "app/sim/SimOptions.h"
#include "app/sim/SimRunner.h"
#include "engine/Engine.h"
#include "match/BoardDefinition.h"

int main(int argc, char** argv) {
  qp::sim::ParseOutcome parsed = qp::sim::ParseSimOptions(argc, argv);
  if (!parsed.options) {
    if (parsed.exitCode == 0) std::cout << parsed.message;
    else std::cerr << "quillop-sim: " << parsed.message << '\n';
    return parsed.exitCode;
  }
  std::ios::sync_with_stdio(false);
  if (parsed.options->mode == qp::GameMode::OnMulti) {
    qp::sim::OnlineSimRunner online(std::move(*parsed.options), std::cout);
    const int status = online.Run(std::cerr);
    std::cout.flush();
    return status;
  }
  std::string error;
  auto board = qp::LoadBoardFile(std::filesystem::path(QUILLOP_RESOURCE_DIR) / "board.json", &error);
  if (!board) {
    std::cerr << "quillop-sim: " << error << '\n';
    return 1;
  }
  qp::EngineOptions engineOptions;
  engineOptions.clock = std::make_unique<qp::ManualClock>();
  engineOptions.consoleToStderr = false;
  engineOptions.resourceDir = QUILLOP_RESOURCE_DIR;
  qp::Engine engine(std::move(engineOptions));
  qp::sim::SimRunner runner(engine, std::make_shared<const qp::BoardDefinition>(std::move(*board)),
                            std::move(*parsed.options), std::cout);
  const int status = runner.Run(std::cerr);
  std::cout.flush();
  return status;
}
