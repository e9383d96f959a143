// The microphone through SDL's capture. SDL's disk driver stands in for an input device: it "captures"
// the raw samples of a file, so the whole path from the device to the game's clip is the real one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "render/SdlAudioCapture.h"
#include "support/TempDir.h"

namespace qp {
namespace {

TEST(SdlAudioCaptureTest, TheDefaultInputDeviceGivesWhatItCapturesAsMonoSamples) {
  test::TempDir dir("quillop-capture");
  const auto file = dir.path() / "input.raw";
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 16000; ++i) {
      const float sample = static_cast<float>(i % 100) / 100.0f;
      out.write(reinterpret_cast<const char*>(&sample), sizeof sample);
    }
  }
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  render::SdlAudioCapture capture;
  EXPECT_FALSE(capture.Devices().empty());
  ASSERT_TRUE(capture.Open("", 16000)) << capture.error();
  std::vector<float> got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.size() < 4000 && std::chrono::steady_clock::now() < deadline) {
    float buffer[1024];
    got.insert(got.end(), buffer, buffer + capture.Read(buffer, 1024, 0.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  capture.Close();
  ASSERT_GE(got.size(), 4000u);
  for (std::size_t i = 0; i < 4000; ++i) ASSERT_FLOAT_EQ(got[i], static_cast<float>(i % 100) / 100.0f) << i;
}

// No audio system at all, and SDL's dummy driver, whose one capture device gives only silence: a
// recording from it would be an empty message, so it is no microphone either.
TEST(SdlAudioCaptureTest, WithoutAnAudioSystemOrOnTheSilentDriverThereIsNoDeviceAndNothingOpens) {
  for (const char* driver : {"no-such-driver", "dummy"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    render::SdlAudioCapture capture;
    EXPECT_TRUE(capture.Devices().empty());
    EXPECT_FALSE(capture.Open("", 44100));
    EXPECT_FALSE(capture.error().empty());
    float buffer[16];
    EXPECT_EQ(capture.Read(buffer, 16, 0.1), 0u);
  }
}

}  // namespace
}  // namespace qp
