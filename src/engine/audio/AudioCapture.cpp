#include "engine/audio/AudioCapture.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace qp {

namespace {

// Samples owed for `elapsedSeconds` at `frequency`, at most `max`; the fraction is kept for later.
std::size_t Owed(double& owed, double elapsedSeconds, int frequency, std::size_t max) {
  owed += elapsedSeconds * frequency;
  auto n = static_cast<std::size_t>(owed);
  if (n > max) n = max;
  owed -= static_cast<double>(n);
  return n;
}

}  // namespace

bool ToneCapture::Open(const std::string&, int frequency) {
  open_ = true;
  frequency_ = frequency > 0 ? frequency : 16000;
  owed_ = 0;
  return true;
}

std::size_t ToneCapture::Read(float* out, std::size_t max, double elapsedSeconds) {
  if (!open_) return 0;
  const std::size_t n = Owed(owed_, elapsedSeconds, frequency_, max);
  for (std::size_t i = 0; i < n; ++i, ++phase_) {
    out[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * toneHz_ * static_cast<double>(phase_) / frequency_));
  }
  return n;
}

bool WavFileCapture::Open(const std::string&, int frequency) {
  std::ifstream in(file_, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  clip_ = in ? AudioClip::FromWav(bytes, file_.filename().string()) : nullptr;
  open_ = clip_ != nullptr && frequency > 0;
  frequency_ = frequency;
  owed_ = 0;
  position_ = 0;
  return open_;
}

std::size_t WavFileCapture::Read(float* out, std::size_t max, double elapsedSeconds) {
  if (!open_) return 0;
  const std::size_t n = Owed(owed_, elapsedSeconds, frequency_, max);
  const std::size_t frames = clip_->samplesPerChannel();
  const auto channels = static_cast<std::size_t>(clip_->channels);
  const double step = static_cast<double>(clip_->frequency) / frequency_;
  auto mono = [&](std::size_t frame) {
    float sum = 0;
    for (std::size_t c = 0; c < channels; ++c) sum += clip_->samples[frame * channels + c];
    return sum / static_cast<float>(channels);
  };
  for (std::size_t i = 0; i < n; ++i, ++position_) {
    // Linear interpolation between the file's frames around the recording's sample.
    const double at = static_cast<double>(position_) * step;
    const auto frame = static_cast<std::size_t>(at);
    if (frame >= frames) {
      out[i] = 0;
      continue;
    }
    const auto part = static_cast<float>(at - static_cast<double>(frame));
    const float next = frame + 1 < frames ? mono(frame + 1) : 0.0f;
    out[i] = mono(frame) * (1 - part) + next * part;
  }
  return n;
}

}  // namespace qp
