#include "app/StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace qp {

namespace {

volatile std::sig_atomic_t g_signal = 0;

void NoteStopSignal(int signal) { g_signal = signal; }

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

int StopSignal() { return g_signal; }

const char* StopSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "a signal";
  }
}

}  // namespace qp
