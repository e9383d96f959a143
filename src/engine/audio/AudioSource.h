#pragma once
// A playback channel on a game object. It plays one clip at a time (Play replaces what was playing);
// muting silences it without stopping it. Its position advances with the frame's unscaled time, and a
// clip that does not loop stops by itself at its end.

#include <memory>

#include "engine/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"

namespace qp {

class AudioSource : public MonoBehaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = false;

  void Play();
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot);
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const { return playing_ && !paused_; }
  double playbackPosition() const { return position_; }  // seconds into the clip

  bool loop() const { return loop_; }
  void set_loop(bool value);
  bool mute() const { return mute_; }
  void set_mute(bool value);
  float volume() const { return volume_; }
  void set_volume(float value);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  AudioChannelState State() const;
  void Push();

  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1;
  bool playing_ = false;
  bool paused_ = false;
  double position_ = 0;
};

}  // namespace qp
