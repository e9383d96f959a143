#pragma once
// A sound in memory: interleaved 32-bit float samples in [-1, 1].

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qp {

struct AudioClip {
  std::string name;
  int frequency = 44100;
  int channels = 1;
  std::vector<float> samples;

  std::size_t samplesPerChannel() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double length() const { return frequency > 0 ? static_cast<double>(samplesPerChannel()) / frequency : 0; }

  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  // Decodes a 16-bit PCM WAV file's bytes; null when they are not one.
  static std::shared_ptr<AudioClip> FromWav(const std::vector<std::uint8_t>& bytes, std::string name);
  // The clip as a WAV file: the 44-byte RIFF header, then 16-bit signed PCM of its channels at its rate
  // (samples beyond [-1, 1] clipped). FromWav gives the same samples back.
  std::vector<std::uint8_t> ToWav() const;
};

}  // namespace qp
