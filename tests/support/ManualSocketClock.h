#pragma once
// A clock for the Socket.IO client that moves only when told: the client's deadlines (heartbeat,
// connect time-out, reconnection delay, upgrade probe, request time-outs) come due in the first Poll()
// after the test has moved it far enough, whether the client talks to a scripted connection or a real
// server.

#include <chrono>

#include "platform/socketio/Client.h"

namespace qp::test {

class ManualSocketClock {
 public:
  // The clock to give the client; it must not outlive this object.
  socketio::ClientClock Function() {
    return [this] { return now_; };
  }
  void Advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  std::chrono::steady_clock::time_point now_{};
};

}  // namespace qp::test
