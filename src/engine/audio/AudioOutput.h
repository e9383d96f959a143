#pragma once
// Where the audio model's sources send what they play: the window's mixer in the game, a recording
// backend in tests. Channels are identified by the source's instance id and named after its object.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace qp {

struct AudioChannelState {
  int id = 0;
  std::string channel;  // the source object's name
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  float volume = 1;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts (or restarts) `state.clip` on the channel from `offsetSeconds`.
  virtual void Play(const AudioChannelState& state, double offsetSeconds) = 0;
  // One overlapping play of a clip on the channel.
  virtual void PlayOneShot(const AudioChannelState& state, const std::shared_ptr<AudioClip>& clip) = 0;
  virtual void Stop(int id) = 0;
  virtual void Pause(int id, bool paused) = 0;
  // Mute, volume or loop changed; the sound keeps its position.
  virtual void Update(const AudioChannelState& state) = 0;
  // Live sound (a call's): mono samples appended to the channel, played as they come. Stop ends it.
  virtual void Stream(const AudioChannelState& state, int frequency, const float* samples, std::size_t count) = 0;
};

// Remembers every play with the channel and whether it was muted at that moment, for tests.
class RecordingAudioOutput final : public AudioOutput {
 public:
  struct Entry {
    std::string channel;
    std::string clip;
    bool muted = false;
    bool oneShot = false;
    std::shared_ptr<const AudioClip> sound;  // what was played
    float volume = 1;
  };
  void Play(const AudioChannelState& state, double offsetSeconds) override;
  void PlayOneShot(const AudioChannelState& state, const std::shared_ptr<AudioClip>& clip) override;
  void Stop(int id) override;
  void Pause(int, bool) override {}
  void Update(const AudioChannelState& state) override;
  void Stream(const AudioChannelState& state, int frequency, const float* samples, std::size_t count) override;

  struct StreamedSound {
    int frequency = 0;
    std::vector<float> samples;  // as they reach the speaker: scaled by the volume, zero while muted
  };

  std::vector<Entry> played;
  std::map<std::string, StreamedSound> streamed;  // by channel
  std::vector<int> stopped;
  // Plays that were audible (not muted), as "channel:clip".
  std::vector<std::string> Audible() const;
  // The last clip played on the channel as it reached the speaker (scaled by the volume, silent when
  // muted); without one, what was streamed to the channel (a call's sound), as a clip; null when
  // nothing was played there.
  std::shared_ptr<AudioClip> LastHeard(const std::string& channel) const;
};

}  // namespace qp
