#include "engine/audio/AudioOutput.h"

namespace qp {

void RecordingAudioOutput::Play(const AudioChannelState& state, double) {
  played.push_back({state.channel, state.clip ? state.clip->name : std::string(), state.mute, false, state.clip,
                    state.volume});
}

void RecordingAudioOutput::PlayOneShot(const AudioChannelState& state, const std::shared_ptr<AudioClip>& clip) {
  played.push_back({state.channel, clip ? clip->name : std::string(), state.mute, true, clip, state.volume});
}

void RecordingAudioOutput::Stop(int id) { stopped.push_back(id); }

void RecordingAudioOutput::Update(const AudioChannelState&) {}

void RecordingAudioOutput::Stream(const AudioChannelState& state, int frequency, const float* samples,
                                  std::size_t count) {
  StreamedSound& sound = streamed[state.channel];
  sound.frequency = frequency;
  const float gain = state.mute ? 0.0f : state.volume;
  for (std::size_t i = 0; i < count; ++i) sound.samples.push_back(samples[i] * gain);
}

std::vector<std::string> RecordingAudioOutput::Audible() const {
  std::vector<std::string> out;
  for (const Entry& e : played) {
    if (!e.muted) out.push_back(e.channel + ":" + e.clip);
  }
  return out;
}

std::shared_ptr<AudioClip> RecordingAudioOutput::LastHeard(const std::string& channel) const {
  for (auto e = played.rbegin(); e != played.rend(); ++e) {
    if (e->channel != channel || !e->sound) continue;
    auto heard = std::make_shared<AudioClip>(*e->sound);
    const float gain = e->muted ? 0.0f : e->volume;
    for (float& sample : heard->samples) sample *= gain;
    return heard;
  }
  const auto live = streamed.find(channel);
  if (live == streamed.end() || live->second.samples.empty()) return nullptr;
  auto heard = std::make_shared<AudioClip>();
  heard->name = channel;
  heard->frequency = live->second.frequency;
  heard->channels = 1;
  heard->samples = live->second.samples;
  return heard;
}

}  // namespace qp
