/*
 * Logs requests to play or stop in call order, without making a sound, so that Audible can later
 * list the plays that were not muted.
 */
#include "engine/audio/AudioOutput.h"

namespace qp {

void RecordingAudioOutput::Play(const AudioChannelState& state, double) {
  // A play without a clip is still logged, under an empty clip name.
  played.push_back({state.channel, state.clip ? state.clip->name : std::string(), state.mute, false});
}

void RecordingAudioOutput::PlayOneShot(const AudioChannelState& state, const std::shared_ptr<AudioClip>& clip) {
  played.push_back({state.channel, clip ? clip->name : std::string(), state.mute, true});
}

void RecordingAudioOutput::Stop(int id) { stopped.push_back(id); }

void RecordingAudioOutput::Update(const AudioChannelState&) {}

std::vector<std::string> RecordingAudioOutput::Audible() const {
  std::vector<std::string> out;
  for (const Entry& e : played) {
    if (!e.muted) out.push_back(e.channel + ":" + e.clip);
  }
  return out;
}

}  // namespace qp
