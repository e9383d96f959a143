#include "engine/audio/Microphone.h"

#include <algorithm>

namespace qp {

void Microphone::SetCapture(std::unique_ptr<AudioCapture> capture) {
  End(device_);
  capture_ = std::move(capture);
}

std::shared_ptr<AudioClip> Microphone::Start(const std::string& device, bool loop, int lengthSec, int frequency) {
  if (!capture_ || lengthSec <= 0 || frequency <= 0) return nullptr;
  if (recording_) capture_->Close();
  if (!capture_->Open(device, frequency)) return nullptr;
  clip_ = AudioClip::Create("Microphone", lengthSec * frequency, 1, frequency);
  device_ = device;
  loop_ = loop;
  recording_ = true;
  position_ = 0;
  return clip_;
}

void Microphone::End(const std::string&) {
  if (!recording_) return;
  capture_->Close();
  recording_ = false;
}

bool Microphone::IsRecording(const std::string&) const { return recording_; }

int Microphone::GetPosition(const std::string&) const { return static_cast<int>(position_); }

void Microphone::Update(double elapsedSeconds) {
  if (!recording_ || !clip_) return;
  std::vector<float>& samples = clip_->samples;
  float buffer[4096];
  while (true) {
    std::size_t room = loop_ ? sizeof buffer / sizeof buffer[0] : std::min(sizeof buffer / sizeof buffer[0], samples.size() - position_);
    if (room == 0) {
      End(device_);
      return;
    }
    std::size_t n = capture_->Read(buffer, room, elapsedSeconds);
    // The time is counted once; later passes only collect what the first read still owed.
    elapsedSeconds = 0;
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
      samples[position_] = buffer[i];
      position_ = (position_ + 1) % samples.size();
      // Wrapping to 0 means the last slot was written. The size is stored instead, so GetPosition
      // reports a full clip, not an empty one.
      if (!loop_ && position_ == 0) {
        position_ = samples.size();
        End(device_);
        return;
      }
    }
  }
}

}  // namespace qp
