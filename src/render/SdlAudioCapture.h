#pragma once
// The microphone through SDL's audio capture: the machine's default input device (or one named by
// Devices()), opened for mono 32-bit float samples at the recording's rate, with SDL converting from
// whatever the device delivers. Nothing of the game runs on SDL's audio thread: SDL queues what the
// device captures and Read takes it off the queue on the main thread. Without an audio system or an
// input device, Devices() is empty and Open fails, and `error()` says why; SDL's "dummy" driver, whose
// capture device gives only silence, counts as no input device.

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/audio/AudioCapture.h"

namespace qp::render {

class SdlAudioCapture final : public AudioCapture {
 public:
  SdlAudioCapture() = default;
  ~SdlAudioCapture() override;
  SdlAudioCapture(const SdlAudioCapture&) = delete;
  SdlAudioCapture& operator=(const SdlAudioCapture&) = delete;

  std::vector<std::string> Devices() const override;
  bool Open(const std::string& device, int frequency) override;
  void Close() override;
  std::size_t Read(float* out, std::size_t max, double elapsedSeconds) override;
  // SDL's reason for the last failure to open.
  const std::string& error() const { return error_; }

 private:
  // SDL's audio system, started on first use and kept for the object's life.
  bool StartAudio() const;
  // Started, on a driver with real input devices; else `error_` says why not.
  bool HasInput() const;

  mutable bool started_ = false;
  mutable std::string error_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace qp::render
