#pragma once
// The microphone's source of samples: the window's capture device in the game, or a test source that
// produces samples at the pace of the engine's clock: a tone, or the sound of a WAV file.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace qp {

class AudioCapture {
 public:
  virtual ~AudioCapture() = default;
  virtual std::vector<std::string> Devices() const = 0;
  // Opens `device` ("" for the default one) for mono capture at `frequency`; false when it cannot.
  virtual bool Open(const std::string& device, int frequency) = 0;
  virtual void Close() = 0;
  // Mono samples captured since the last call (at most `max`), given the frame's elapsed real time.
  virtual std::size_t Read(float* out, std::size_t max, double elapsedSeconds) = 0;
};

// A tone (440 Hz by default) at half of full scale, starting at phase 0 with the first recording.
class ToneCapture final : public AudioCapture {
 public:
  explicit ToneCapture(double toneHz = 440) : toneHz_(toneHz) {}
  std::vector<std::string> Devices() const override { return {"Test Tone"}; }
  bool Open(const std::string& device, int frequency) override;
  void Close() override { open_ = false; }
  std::size_t Read(float* out, std::size_t max, double elapsedSeconds) override;

 private:
  double toneHz_;
  bool open_ = false;
  int frequency_ = 16000;
  double owed_ = 0;
  std::size_t phase_ = 0;
};

// The sound of a WAV file (mixed to mono and resampled to the recording's rate), from its start at
// each opening, then silence. A file that cannot be read as a WAV opens nothing.
class WavFileCapture final : public AudioCapture {
 public:
  explicit WavFileCapture(std::filesystem::path file) : file_(std::move(file)) {}
  std::vector<std::string> Devices() const override { return {file_.filename().string()}; }
  bool Open(const std::string& device, int frequency) override;
  void Close() override { open_ = false; }
  std::size_t Read(float* out, std::size_t max, double elapsedSeconds) override;

 private:
  std::filesystem::path file_;
  std::shared_ptr<AudioClip> clip_;
  bool open_ = false;
  int frequency_ = 16000;
  double owed_ = 0;
  std::size_t position_ = 0;  // samples produced since the opening, at the recording's rate
};

// No microphone at all: no devices, and nothing opens.
class NoCapture final : public AudioCapture {
 public:
  std::vector<std::string> Devices() const override { return {}; }
  bool Open(const std::string&, int) override { return false; }
  void Close() override {}
  std::size_t Read(float*, std::size_t, double) override { return 0; }
};

}  // namespace qp
