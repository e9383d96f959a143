// Arbitrary bytes as a WAV file (a downloaded voice message, a recording read back): the reader must
// refuse them or give a clip that makes sense, and what it gives must survive being written and read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto clip = qp::AudioClip::FromWav(bytes, "fuzz");
  if (!clip) return 0;
  Check(clip->channels >= 1 && clip->channels <= 8);
  Check(clip->frequency >= 1000 && clip->frequency <= 192000);
  Check(clip->samples.size() % static_cast<std::size_t>(clip->channels) == 0);
  Check(clip->samples.size() * 2 <= size);
  for (float s : clip->samples) Check(s >= -1.0f && s < 1.0f);
  const auto again = qp::AudioClip::FromWav(clip->ToWav(), "again");
  Check(again && again->channels == clip->channels && again->frequency == clip->frequency &&
        again->samples == clip->samples);
  return 0;
}
