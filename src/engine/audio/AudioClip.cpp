#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qp {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = channels > 0 ? channels : 1;
  clip->frequency = frequency > 0 ? frequency : 44100;
  clip->samples.assign(static_cast<std::size_t>(lengthSamples > 0 ? lengthSamples : 0) * static_cast<std::size_t>(clip->channels), 0.0f);
  return clip;
}

namespace {
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

std::vector<std::uint8_t> AudioClip::ToWav() const {
  const auto channelCount = static_cast<std::uint16_t>(std::clamp(channels, 1, 8));
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() / channelCount * channelCount * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, channelCount);
  PutU32(out, static_cast<std::uint32_t>(frequency));
  PutU32(out, static_cast<std::uint32_t>(frequency) * channelCount * 2);
  PutU16(out, static_cast<std::uint16_t>(channelCount * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (std::size_t i = 0; i < dataBytes / 2; ++i) {
    // The reader's scale (1/32768), so that read samples come back unchanged.
    const float s = std::isfinite(samples[i]) ? samples[i] : 0.0f;
    const long v = std::clamp(std::lround(s * 32768.0f), -32768L, 32767L);
    PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<std::uint8_t>& bytes, std::string name) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return nullptr;
  }
  int channels = 0, frequency = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    std::size_t size = U32(chunk + 4);
    // A size running past the end is cut to the bytes present, so a truncated file still yields
    // the samples it has.
    if (size > bytes.size() - pos - 8) size = bytes.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      if (U16(chunk + 8) != 1) return nullptr;  // PCM only
      channels = U16(chunk + 10);
      frequency = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  if (!data || bits != 16 || channels < 1 || channels > 8 || frequency < 1000 || frequency > 192000) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = channels;
  clip->frequency = frequency;
  // Rounds down to whole frames: 10 bytes of stereo hold 5 samples, of which 4 are kept.
  std::size_t count = dataSize / 2 / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
  clip->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto s = static_cast<std::int16_t>(U16(data + i * 2));
    clip->samples[i] = static_cast<float>(s) / 32768.0f;
  }
  return clip;
}

}  // namespace qp
