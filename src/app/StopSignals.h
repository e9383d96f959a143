#pragma once
// SIGTERM and SIGINT ask the game to stop: the handler only notes the signal, and the frame loops (the
// window's and the UI script runner's) look at it between frames and end the run in order, so the
// engine goes down as on any other quit (the preferences saved, the log closed).

namespace qp {

// Installs the handlers for SIGTERM and SIGINT.
void InstallStopSignals();
// The signal that asked to stop (SIGTERM or SIGINT), or 0.
int StopSignal();
// "SIGTERM", "SIGINT", or the number.
const char* StopSignalName(int signal);

}  // namespace qp
