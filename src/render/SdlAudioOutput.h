#pragma once
// The audio model's output through SDL_mixer: one mixer channel per AudioSource, clips converted once
// to the device's format and kept while they live. Muting sets the channel's volume to zero, so a muted
// sound goes on playing silently and keeps its place.

#include <SDL_mixer.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace qp::render {

class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() override;
  // Opens the device; false (with SDL's reason in `error`) when there is none.
  bool Open(std::string* error);

  void Play(const AudioChannelState& state, double offsetSeconds) override;
  void PlayOneShot(const AudioChannelState& state, const std::shared_ptr<AudioClip>& clip) override;
  void Stop(int id) override;
  void Pause(int id, bool paused) override;
  void Update(const AudioChannelState& state) override;
  void Stream(const AudioChannelState& state, int frequency, const float* samples, std::size_t count) override;

 private:
  // A live sound: a channel loops silence and an effect puts the queued samples in its place. The
  // queue is shared with SDL's audio thread, which only copies out of it, under SDL's audio lock.
  struct LiveSound {
    std::deque<Sint16> queued;  // mono, at the device's rate
    double position = 0;        // read position carried between appends, for resampling
    int deviceChannels = 2;
  };
  static void FillLive(int channel, void* stream, int length, void* data);
  struct Converted {
    std::weak_ptr<AudioClip> source;
    std::vector<Sint16> samples;
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
  int ChannelFor(int id);
  static int Volume(const AudioChannelState& state) { return state.mute ? 0 : static_cast<int>(state.volume * MIX_MAX_VOLUME); }

  bool open_ = false;
  int frequency_ = 44100;
  int channels_ = 2;
  std::map<int, int> channelOfSource_;
  int nextChannel_ = 0;
  std::map<const AudioClip*, Converted> chunks_;
  std::map<int, std::unique_ptr<LiveSound>> live_;  // by source id
  std::vector<Sint16> silence_;
  Mix_Chunk* silenceChunk_ = nullptr;
};

}  // namespace qp::render
