#pragma once
// The microphone's source of samples: the window's capture device in the game, a generated tone in tests.

#include <cstddef>
#include <string>
#include <vector>

namespace qp {

class AudioCapture {
 public:
  virtual ~AudioCapture() = default;
  virtual std::vector<std::string> Devices() const = 0;
  virtual bool Open(const std::string& device, int frequency) = 0;
  virtual void Close() = 0;
  // Mono samples captured since the last call (at most `max`), given the frame's elapsed real time.
  virtual std::size_t Read(float* out, std::size_t max, double elapsedSeconds) = 0;
};

// A 440 Hz tone at a fixed level, produced at the pace of the engine's clock.
class ToneCapture final : public AudioCapture {
 public:
  std::vector<std::string> Devices() const override { return {"Test Tone"}; }
  bool Open(const std::string& device, int frequency) override;
  void Close() override { open_ = false; }
  std::size_t Read(float* out, std::size_t max, double elapsedSeconds) override;

 private:
  bool open_ = false;
  int frequency_ = 16000;
  double owed_ = 0;
  std::size_t phase_ = 0;
};

}  // namespace qp
