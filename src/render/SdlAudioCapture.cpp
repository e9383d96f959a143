#include "render/SdlAudioCapture.h"

#include <cstring>

namespace qp::render {

namespace {

// SDL's "dummy" driver (the one a headless run gets) offers a capture device that gives only silence:
// it is no microphone, and a recording from it would be an empty message.
bool SilentDriver() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

}  // namespace

SdlAudioCapture::~SdlAudioCapture() {
  Close();
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioCapture::StartAudio() const {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  started_ = true;
  return true;
}

bool SdlAudioCapture::HasInput() const {
  if (!StartAudio()) return false;
  if (!SilentDriver()) return true;
  error_ = "the audio driver \"dummy\" has no input device";
  return false;
}

std::vector<std::string> SdlAudioCapture::Devices() const {
  std::vector<std::string> names;
  if (!HasInput()) return names;
  const int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 1);
    names.emplace_back(name ? name : "");
  }
  return names;
}

bool SdlAudioCapture::Open(const std::string& device, int frequency) {
  Close();
  if (!HasInput()) return false;
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // No callback: SDL queues the captured sound, converted to what was asked for.
  device_ = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &want, &have, 0);
  if (device_ == 0) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioCapture::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

std::size_t SdlAudioCapture::Read(float* out, std::size_t max, double) {
  if (device_ == 0 || max == 0) return 0;
  const auto bytes = SDL_DequeueAudio(device_, out, static_cast<Uint32>(max * sizeof(float)));
  return bytes / sizeof(float);
}

}  // namespace qp::render
