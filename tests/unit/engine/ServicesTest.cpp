// Animator triggers, stored preferences and the audio model.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "support/TestEngine.h"

namespace qp {
namespace {

// Drives the engine's animator, preferences and audio model through a TestEngine whose time moves
// only when a test steps it. Triggers are set between frames and read during the next one, so a
// test sets a trigger, runs a frame and then reads the state. Preferences are checked both in
// memory and after a restart or a second read of the same file. Sound is judged by what the
// recorded output holds, not by anything heard.
class AnimatorTest : public ::testing::Test {
 protected:
  test::TestEngine t;
  // Has to stay below t: members are initialised in declaration order, and GameObject::Create is
  // handed no engine, so one must already exist.
  Animator* panel = GameObject::Create("Panel")->AddComponent<Animator>();
};

TEST_F(AnimatorTest, PanelSlidesInOnShowOrOpenAndOutOnClose) {
  t.Frame();
  EXPECT_EQ(panel->currentState(), "Hidden");
  EXPECT_FLOAT_EQ(panel->slide(), 0.0f);
  panel->SetTrigger("Show");
  // The state switches within this one frame, while slide() follows over time: it reaches 1 only
  // after the 0.3 s that follow.
  t.Frame(0.1);
  EXPECT_EQ(panel->currentState(), "Shown");
  EXPECT_FALSE(panel->IsTriggerSet("Show")) << "the transition consumed it";
  t.RunFor(0.3, 0.1);
  EXPECT_FLOAT_EQ(panel->slide(), 1.0f);
  panel->SetTrigger("Close");
  t.Frame(0.1);
  EXPECT_EQ(panel->currentState(), "Hidden");
  EXPECT_GT(panel->slide(), 0.0f) << "still sliding out";
  t.RunFor(0.3, 0.1);
  EXPECT_FLOAT_EQ(panel->slide(), 0.0f);
  // A second trigger into the same state: Show and Open both lead from Hidden to Shown.
  panel->SetTrigger("Open");
  t.Frame();
  EXPECT_EQ(panel->currentState(), "Shown");
}

TEST_F(AnimatorTest, UnusedTriggerStaysSetUntilResetAndThenFiresWhenItCan) {
  panel->SetTrigger("Close");
  t.Frame();
  EXPECT_TRUE(panel->IsTriggerSet("Close")) << "nothing to close yet";
  // Close is still set here. The first frame uses Show and stops at Shown, the second uses the
  // waiting Close, so the two transitions take two frames.
  panel->SetTrigger("Show");
  t.Frame();
  EXPECT_EQ(panel->currentState(), "Shown");
  t.Frame();
  EXPECT_EQ(panel->currentState(), "Hidden") << "the stale Close fires";

  panel->SetTrigger("Close");
  // Without this reset the second frame below would hide the panel again, as it did above.
  panel->ResetTrigger("Close");
  panel->SetTrigger("Show");
  t.Frame();
  t.Frame();
  EXPECT_EQ(panel->currentState(), "Shown");
}

TEST_F(AnimatorTest, HiddenPanelWaitsOffScreenSoItsButtonsCannotBeTouched) {
  GameObject* canvas = GameObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* menu = GameObject::CreateUI("Menu", canvas->transform());
  auto* slider = menu->AddComponent<Animator>();
  menu->rectTransform()->Stretch();  // laid out after the animator was added, as builders do
  GameObject* play = GameObject::CreateUI("Play", menu->transform());
  play->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {300, 120});
  play->AddComponent<Image>();
  int clicks = 0;
  play->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  t.Frame();
  EXPECT_FALSE(t->eventSystem().Press("Canvas/Menu/Play"));
  slider->SetTrigger("Show");
  t.RunFor(0.3);
  // The hidden offset must be gone entirely, so the panel ends where Stretch put it although the
  // animator came first.
  EXPECT_EQ(menu->rectTransform()->anchoredPosition, (Vector2{0, 0}));
  EXPECT_TRUE(t->eventSystem().Press("Canvas/Menu/Play"));
  EXPECT_EQ(clicks, 1);
  slider->SetTrigger("Close");
  t.RunFor(0.3);
  EXPECT_FALSE(t->eventSystem().Press("Canvas/Menu/Play"));
}

TEST_F(AnimatorTest, DiceRollsWhileItsTriggerIsSet) {
  panel->SetController(AnimatorController::DiceRoll());
  panel->SetTrigger("Roll Dice");
  t.Frame();
  // The second frame shows that Rolling does not use up its trigger, unlike Show and Close; only
  // ResetTrigger brings the state back to Idle.
  t.Frame();
  EXPECT_EQ(panel->currentState(), "Rolling");
  panel->ResetTrigger("Roll Dice");
  t.Frame();
  EXPECT_EQ(panel->currentState(), "Idle");
}

TEST(PlayerPrefsTest, ValuesPersistAcrossEnginesAndKeepTheirType) {
  test::TestEngine t;
  t->prefs().SetInt("QP_MutedSFX", 1);
  t->prefs().SetFloat("Volume", 0.5f);
  t->prefs().SetString("PlayerEmail", "ana@example.org");
  EXPECT_EQ(t->prefs().GetInt("QP_MutedSFX"), 1) << "visible at once, before any save";
  // No Save is called, so the restart itself has to carry the values through the file.
  t.Restart();
  EXPECT_EQ(t->prefs().GetInt("QP_MutedSFX"), 1);
  EXPECT_FLOAT_EQ(t->prefs().GetFloat("Volume"), 0.5f);
  EXPECT_EQ(t->prefs().GetString("PlayerEmail"), "ana@example.org");
  EXPECT_EQ(t->prefs().GetString("QP_MutedSFX", "none"), "none") << "an integer is not a text";
  EXPECT_EQ(t->prefs().GetInt("Missing", 7), 7);
  t->prefs().DeleteKey("Volume");
  EXPECT_FALSE(t->prefs().HasKey("Volume"));
}

TEST(PlayerPrefsTest, CrashBetweenWriteAndRenameKeepsTheOldFile) {
  test::TestEngine t;
  t->prefs().SetString("Name", "old");
  ASSERT_TRUE(t->prefs().Save());
  t->prefs().SetString("Name", "new");
  t->prefs().beforeReplace = [] { return false; };  // the process dies here
  EXPECT_FALSE(t->prefs().Save());
  // A second PlayerPrefs on the same path shows what is on disk; the engine's own object still
  // holds "new" in memory.
  PlayerPrefs reread(t->prefs().file(), t->console());
  EXPECT_EQ(reread.GetString("Name"), "old");
  // With the hook removed, the value kept in memory is written by the next Save without being set
  // again.
  t->prefs().beforeReplace = nullptr;
  ASSERT_TRUE(t->prefs().Save());
  PlayerPrefs again(t->prefs().file(), t->console());
  EXPECT_EQ(again.GetString("Name"), "new");
}

TEST(PlayerPrefsTest, CorruptFileIsReportedOnceKeptAsideAndReplaced) {
  test::TestEngine t;
  // Copied while the engine is up, because the path is needed after Shutdown.
  const auto file = t->prefs().file();
  t.Shutdown();
  for (const char* garbage : {"{\"a\": {\"i\": 1", "[1,2,3]", "{\"a\": {\"x\": 1}}", "\xff\xfe"}) {
    SCOPED_TRACE(garbage);
    { std::ofstream(file, std::ios::trunc) << garbage; }
    t.Restart();
    EXPECT_TRUE(t.log().Contains("unreadable preferences file"));
    EXPECT_EQ(t.log().lines().size(), 1u);
    EXPECT_FALSE(t->prefs().HasKey("a"));
    auto aside = file;
    // += extends the file name itself without adding a separator, so the copy lies beside the
    // original.
    aside += ".corrupt";
    EXPECT_TRUE(std::filesystem::exists(aside));
    t->prefs().SetInt("b", 2);
    t.Restart();
    EXPECT_EQ(t->prefs().GetInt("b"), 2) << "the replacement is a good file";
    EXPECT_FALSE(t.log().Contains("unreadable"));
    // The engine must be down before the next round writes its garbage, since a running one saves
    // its own values on restart.
    t.Shutdown();
  }
}

TEST(AudioTest, OutputRecordsChannelClipAndMuteAndAClipEndsByItself) {
  test::TestEngine t;
  auto* sfx = GameObject::Create("sfxPlayer")->AddComponent<AudioSource>();
  auto* music = GameObject::Create("musicPlayer")->AddComponent<AudioSource>();
  music->set_loop(true);
  auto click = AudioClip::Create("ac_buttonClick", 4410, 1, 44100);  // 0.1 s
  auto song = AudioClip::Create("ac_music", 44100, 1, 44100);
  sfx->clip = click;
  music->clip = song;
  music->Play();
  sfx->set_mute(true);
  sfx->Play();
  EXPECT_TRUE(sfx->isPlaying()) << "muted is not stopped";
  t.RunFor(0.2);
  EXPECT_FALSE(sfx->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  // 1.7 s have now passed, more than the song's 1 s (44100 samples at 44100 per second), so only
  // looping keeps it playing. The loop adds no record, hence two entries below.
  t.RunFor(1.5);
  EXPECT_TRUE(music->isPlaying()) << "looping";
  ASSERT_EQ(t.audio().played.size(), 2u);
  EXPECT_EQ(t.audio().played[1].channel, "sfxPlayer");
  EXPECT_TRUE(t.audio().played[1].muted);
  EXPECT_EQ(t.audio().Audible(), (std::vector<std::string>{"musicPlayer:ac_music"}));
}

TEST(AudioTest, MicrophoneFillsItsClipAtTheClocksPaceAndStopsWhenFull) {
  test::TestEngine t;
  auto clip = t->microphone().Start("", false, 1, 16000);
  ASSERT_NE(clip, nullptr);
  t.RunFor(0.5, 0.1);
  // Half a second at 16000 samples per second is 8000; the tolerance of one allows for rounding
  // over the 0.1 s steps.
  EXPECT_NEAR(t->microphone().GetPosition(""), 8000, 1);
  EXPECT_TRUE(t->microphone().IsRecording(""));
  t.RunFor(1.0, 0.1);
  EXPECT_FALSE(t->microphone().IsRecording(""));
  // 1.5 s have run but the clip holds 1 s, so the position stays at its length instead of wrapping
  // to the start.
  EXPECT_EQ(t->microphone().GetPosition(""), 16000);
  EXPECT_NE(clip->samples[100], 0.0f);
}

TEST(AudioTest, AWavWrittenFromAClipReadsBackAsTheSameSamples) {
  auto clip = AudioClip::Create("stereo", 5, 2, 22050);
  clip->samples = {0.0f, -1.0f, 0.5f, -0.5f, 32767.0f / 32768, 1.0f / 32768, 3.0f, -3.0f, 0.25f, -0.75f};
  const std::vector<std::uint8_t> wav = clip->ToWav();
  ASSERT_EQ(wav.size(), 44u + 10 * 2);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(wav[34], 16) << "16 bits per sample";
  auto back = AudioClip::FromWav(wav, "back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->frequency, 22050);
  // Beyond full scale is clipped; everything else comes back exactly.
  const std::vector<float> expected = {0.0f, -1.0f, 0.5f, -0.5f, 32767.0f / 32768, 1.0f / 32768, 32767.0f / 32768, -1.0f,
                                       0.25f, -0.75f};
  EXPECT_EQ(back->samples, expected);
  EXPECT_EQ(back->ToWav(), std::vector<std::uint8_t>(wav.begin(), wav.end()));
}

TEST(AudioTest, AWavFileCaptureGivesTheFilesSoundInMonoAtTheRecordingsRateThenSilence) {
  test::TestEngine t;
  // One second of a stereo file at half the recording's rate: left 0.5, right 0.1.
  auto file = AudioClip::Create("source", 8000, 2, 8000);
  for (std::size_t i = 0; i < file->samples.size(); ++i) file->samples[i] = i % 2 == 0 ? 0.5f : 0.1f;
  const std::filesystem::path path = t.dataDir() / "source.wav";
  const auto bytes = file->ToWav();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  t->microphone().SetCapture(std::make_unique<WavFileCapture>(path));
  auto clip = t->microphone().Start("", false, 2, 16000);
  ASSERT_NE(clip, nullptr);
  t.RunFor(2.1, 0.1);
  EXPECT_FALSE(t->microphone().IsRecording(""));
  EXPECT_NEAR(clip->samples[100], 0.3f, 1e-3) << "the two channels mixed";
  EXPECT_NEAR(clip->samples[15990], 0.3f, 1e-3);
  EXPECT_EQ(clip->samples[16010], 0.0f) << "silence after the file's one second";

  t->microphone().SetCapture(std::make_unique<WavFileCapture>(t.dataDir() / "missing.wav"));
  EXPECT_EQ(t->microphone().Start("", false, 1, 16000), nullptr) << "no file, no recording";
}

}  // namespace
}  // namespace qp
