#pragma once
// Frame time. The engine reads its clock once per frame; game code reads these values, which stay the
// same for the whole frame. The clock is injected: the game uses the steady clock, tests and the
// simulator a manual clock that moves only when told.

#include <chrono>

namespace qp {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;  // seconds since an arbitrary start
};

class SteadyClock final : public Clock {
 public:
  double Now() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ManualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

struct Time {
  double deltaTime = 0;               // scaled seconds since the previous frame
  double unscaledDeltaTime = 0;
  double time = 0;                    // scaled seconds since the engine started
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;    // read from the clock at the start of the frame
  double timeScale = 1;
  long long frameCount = 0;           // 1 during the first frame
};

// Comparisons of accumulated frame time use this tolerance, so that 9 frames of 1/30 s reach 0.3 s.
inline constexpr double kTimeEpsilon = 1e-7;

}  // namespace qp
