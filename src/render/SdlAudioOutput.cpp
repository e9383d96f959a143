#include "render/SdlAudioOutput.h"

#include <algorithm>
#include <cmath>

namespace qp::render {

namespace {
constexpr int kSourceChannels = 24;  // channels owned by sources; the rest take one-shots
constexpr int kOneShotChannels = 8;
// Live sound queued beyond this is dropped (oldest first), so a late stream never lags behind.
constexpr double kLiveBacklogSeconds = 0.5;
}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [clip, converted] : chunks_) Mix_FreeChunk(converted.chunk);
  if (silenceChunk_ != nullptr) Mix_FreeChunk(silenceChunk_);
  Mix_CloseAudio();
}

bool SdlAudioOutput::Open(std::string* error) {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    return false;
  }
  Uint16 format = 0;
  Mix_QuerySpec(&frequency_, &format, &channels_);
  Mix_AllocateChannels(kSourceChannels + kOneShotChannels);
  // Reserved channels are passed over when the mixer picks one itself, which confines one-shots to
  // channels 24 to 31.
  Mix_ReserveChannels(kSourceChannels);
  open_ = true;
  return true;
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
  if (!open_ || !clip || clip->samples.empty()) return nullptr;
  // Forget the conversions of clips that are gone, unless a channel still plays them.
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second.source.expired()) {
      bool playing = false;
      for (int ch = 0; ch < kSourceChannels + kOneShotChannels; ++ch) playing |= Mix_GetChunk(ch) == it->second.chunk && Mix_Playing(ch);
      if (!playing) {
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
        continue;
      }
    }
    ++it;
  }
  Converted& c = chunks_[clip.get()];
  // The weak pointer must still match, since a new clip may sit at a dead clip's address.
  if (c.chunk && c.source.lock() == clip) return c.chunk;
  // Mix_FreeChunk also halts any channel playing the chunk, so it has to come before the sample
  // buffer is refilled.
  if (c.chunk) Mix_FreeChunk(c.chunk);
  // Linear resampling to the device rate; the clip's channels are folded or spread onto the device's.
  double ratio = static_cast<double>(clip->frequency) / frequency_;
  std::size_t frames = static_cast<std::size_t>(static_cast<double>(clip->samplesPerChannel()) / ratio);
  c.samples.assign(frames * static_cast<std::size_t>(channels_), 0);
  std::size_t inFrames = clip->samplesPerChannel();
  int inChannels = clip->channels;
  for (std::size_t f = 0; f < frames; ++f) {
    double pos = static_cast<double>(f) * ratio;
    auto i0 = static_cast<std::size_t>(pos);
    // The last input frame has no successor, so it is blended with itself.
    std::size_t i1 = std::min(i0 + 1, inFrames - 1);
    auto frac = static_cast<float>(pos - static_cast<double>(i0));
    for (int ch = 0; ch < channels_; ++ch) {
      // A mono clip feeds each device channel from its only one; clip channels beyond the device's
      // count are not read.
      int src = std::min(ch, inChannels - 1);
      float a = clip->samples[i0 * static_cast<std::size_t>(inChannels) + static_cast<std::size_t>(src)];
      float b = clip->samples[i1 * static_cast<std::size_t>(inChannels) + static_cast<std::size_t>(src)];
      float v = std::clamp(a + (b - a) * frac, -1.0f, 1.0f);
      c.samples[f * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(ch)] = static_cast<Sint16>(v * 32767.0f);
    }
  }
  // The chunk points into the samples vector without copying it, so the vector must stay unchanged
  // while the chunk exists. Map nodes do not move, so adding other clips is harmless.
  c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.samples.data()), static_cast<Uint32>(c.samples.size() * sizeof(Sint16)));
  c.source = clip;
  return c.chunk;
}

int SdlAudioOutput::ChannelFor(int id) {
  auto it = channelOfSource_.find(id);
  if (it != channelOfSource_.end()) return it->second;
  // Channels are handed out in rotation: the first 24 ids get 0 to 23, and the 25th shares channel
  // 0 with the first.
  int channel = nextChannel_ % kSourceChannels;
  ++nextChannel_;
  channelOfSource_[id] = channel;
  return channel;
}

void SdlAudioOutput::Play(const AudioChannelState& state, double) {
  Mix_Chunk* chunk = ChunkFor(state.clip);
  if (!chunk) return;
  int channel = ChannelFor(state.id);
  // Set before playback starts, so the first samples already have the right level.
  Mix_Volume(channel, Volume(state));
  Mix_PlayChannel(channel, chunk, state.loop ? -1 : 0);
}

void SdlAudioOutput::PlayOneShot(const AudioChannelState& state, const std::shared_ptr<AudioClip>& clip) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk || state.mute) return;
  // With all the one-shot channels busy this returns -1 and the sound is dropped. The volume can
  // only follow, once the channel is known.
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel >= 0) Mix_Volume(channel, Volume(state));
}

void SdlAudioOutput::Stop(int id) {
  auto it = channelOfSource_.find(id);
  if (open_ && it != channelOfSource_.end()) Mix_HaltChannel(it->second);
  // Halting removed the channel's effect, so the audio thread no longer reads the live queue.
  live_.erase(id);
}

void SdlAudioOutput::FillLive(int, void* stream, int length, void* data) {
  auto& live = *static_cast<LiveSound*>(data);
  auto* out = static_cast<Sint16*>(stream);
  const auto frames = static_cast<std::size_t>(length) / sizeof(Sint16) / static_cast<std::size_t>(live.deviceChannels);
  for (std::size_t f = 0; f < frames; ++f) {
    Sint16 v = 0;
    if (!live.queued.empty()) {
      v = live.queued.front();
      live.queued.pop_front();
    }
    for (int ch = 0; ch < live.deviceChannels; ++ch) *out++ = v;
  }
}

void SdlAudioOutput::Stream(const AudioChannelState& state, int frequency, const float* samples, std::size_t count) {
  if (!open_ || frequency <= 0) return;
  std::unique_ptr<LiveSound>& live = live_[state.id];
  const int channel = ChannelFor(state.id);
  if (!live) {
    live = std::make_unique<LiveSound>();
    live->deviceChannels = channels_;
    if (silenceChunk_ == nullptr) {
      silence_.assign(static_cast<std::size_t>(1024 * channels_), 0);
      silenceChunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                        static_cast<Uint32>(silence_.size() * sizeof(Sint16)));
    }
    Mix_PlayChannel(channel, silenceChunk_, -1);
    Mix_RegisterEffect(channel, FillLive, nullptr, live.get());
    Mix_Volume(channel, Volume(state));
  }
  // Linear resampling to the device's rate, continued across appends.
  const double step = static_cast<double>(frequency) / frequency_;
  std::vector<Sint16> converted;
  double pos = live->position;
  while (pos < static_cast<double>(count)) {
    const auto i = static_cast<std::size_t>(pos);
    const float a = samples[i];
    const float b = i + 1 < count ? samples[i + 1] : samples[i];
    const auto frac = static_cast<float>(pos - static_cast<double>(i));
    converted.push_back(static_cast<Sint16>(std::clamp(a + (b - a) * frac, -1.0f, 1.0f) * 32767.0f));
    pos += step;
  }
  live->position = pos - static_cast<double>(count);
  const auto backlog = static_cast<std::size_t>(kLiveBacklogSeconds * frequency_);
  SDL_LockAudio();
  live->queued.insert(live->queued.end(), converted.begin(), converted.end());
  while (live->queued.size() > backlog) live->queued.pop_front();
  SDL_UnlockAudio();
}

void SdlAudioOutput::Pause(int id, bool paused) {
  auto it = channelOfSource_.find(id);
  if (!open_ || it == channelOfSource_.end()) return;
  if (paused) Mix_Pause(it->second);
  else Mix_Resume(it->second);
}

void SdlAudioOutput::Update(const AudioChannelState& state) {
  if (!open_) return;
  Mix_Volume(ChannelFor(state.id), Volume(state));
}

}  // namespace qp::render
