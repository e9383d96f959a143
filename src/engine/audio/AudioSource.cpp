/*
 * Keeps the playback state of a source and mirrors it to the engine's audio output, which is told
 * which source is meant by its instance ID. Play, Stop and Pause set the flags before calling the
 * output, and the setters push a fresh snapshot. Update counts its own position rather than asking
 * the output.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/Engine.h"

namespace qp {

AudioChannelState AudioSource::State() const {
  return {GetInstanceID(), gameObject()->name(), clip, loop_, mute_, volume_};
}

void AudioSource::Push() {
  // State() reads the object's name, so without a game object a setter only stores its value.
  if (gameObject()) engine().audioOutput().Update(State());
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  position_ = 0;
  engine().audioOutput().Play(State(), 0);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot) {
  if (oneShot) engine().audioOutput().PlayOneShot(State(), oneShot);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  position_ = 0;
  engine().audioOutput().Stop(GetInstanceID());
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  engine().audioOutput().Pause(GetInstanceID(), true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  engine().audioOutput().Pause(GetInstanceID(), false);
}

void AudioSource::set_loop(bool value) {
  loop_ = value;
  Push();
}

void AudioSource::set_mute(bool value) {
  mute_ = value;
  Push();
}

void AudioSource::set_volume(float value) {
  volume_ = std::clamp(value, 0.0f, 1.0f);
  Push();
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Update() {
  if (!playing_ || paused_ || !clip) return;
  position_ += MonoBehaviour::time().unscaledDeltaTime;
  double length = clip->length();
  if (position_ < length) return;
  // Overshoot carries over: 2.3 s in a 2 s clip becomes 0.3. A zero length stops even when
  // looping, since fmod by zero yields NaN.
  if (loop_ && length > 0) {
    position_ = std::fmod(position_, length);
  } else {
    playing_ = false;
    position_ = 0;
  }
}

void AudioSource::OnDestroy() { Stop(); }

}  // namespace qp
