#pragma once
// Recording into a clip. Start gives a clip of `lengthSec` seconds that fills at the capture's pace,
// frame by frame; with `loop` the recording wraps around, otherwise it ends when the clip is full.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioClip.h"

namespace qp {

class Microphone {
 public:
  explicit Microphone(std::unique_ptr<AudioCapture> capture) : capture_(std::move(capture)) {}

  std::vector<std::string> devices() const { return capture_ ? capture_->Devices() : std::vector<std::string>{}; }
  // Another source in place of the capture (a device plugged in or taken away); a recording ends.
  void SetCapture(std::unique_ptr<AudioCapture> capture);
  std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSec, int frequency);
  void End(const std::string& device);
  bool IsRecording(const std::string& device) const;
  // Samples written so far (the write position in the clip).
  int GetPosition(const std::string& device) const;

  // The engine's audio step.
  void Update(double elapsedSeconds);

 private:
  std::unique_ptr<AudioCapture> capture_;
  std::shared_ptr<AudioClip> clip_;
  std::string device_;
  bool recording_ = false;
  bool loop_ = false;
  std::size_t position_ = 0;
};

}  // namespace qp
