#pragma once
// The audio model's output through SDL_mixer: one mixer channel per AudioSource, clips converted once
// to the device's format and kept while they live. Muting sets the channel's volume to zero, so a muted
// sound goes on playing silently and keeps its place.

#include <SDL_mixer.h>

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

 private:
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
};

}  // namespace qp::render
