// The app shell through the engine: sound, start-up, the loading overlay and the popups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "platform/device/Permissions.h"
#include "shell/AutoPreloader.h"
#include "shell/Loading.h"
#include "shell/PopupManager.h"
#include "shell/ShellScene.h"
#include "shell/SoundManager.h"
#include "support/TestEngine.h"

namespace qp {
namespace {

// Runs the app shell on a test engine and checks it by what it leaves behind: played clips, stored
// preferences, requested permissions, popup state and the active scene. SetUp provides the
// permissions, registers the real start-up scene as 0 and a bare Login scene as 1, loads the first
// and runs one frame, after which the tests use shared objects such as SoundManager::reference.
// Tests that need a new launch call Restart and then repeat the registration and loading
// themselves.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t->services().Provide<Permissions>(permissions);
    t->sceneManager().Register({0, "StartUp", BuildStartUpScene, {}});
    t->sceneManager().Register({1, "Login", [](Engine&) { GameObject::Create("LoginRoot"); }, {}});
    t->sceneManager().LoadScene(0);
    t.Frame();
  }
  std::vector<std::string> Plays() {
    std::vector<std::string> out;
    for (const auto& e : t.audio().played) out.push_back(e.channel + ":" + e.clip + (e.muted ? " (muted)" : ""));
    return out;
  }
  test::TestEngine t;
  std::shared_ptr<LocalPermissions> permissions = std::make_shared<LocalPermissions>();
};

TEST_F(ShellTest, FirstLaunchStoresBothSwitchesOffAndPlaysTheRightChannels) {
  // The -1 default tells a stored 0 from a missing key.
  EXPECT_EQ(t->prefs().GetInt("QP_MutedSFX", -1), 0);
  EXPECT_EQ(t->prefs().GetInt("QP_MutedMusic", -1), 0);
  SoundManager& sound = *SoundManager::reference;
  sound.PlaySFX(ClipSFXGameplay::DiceRoll);
  sound.PlaySFX(ClipSFXGameplay::TokenMove);
  sound.PlaySFX(ClipSFXGameplay::ReachHome);
  sound.PlaySFX(ClipSFXUI::VideoCallIncoming);
  sound.PlaySFX(ClipSFXGameplay::GameWin);
  EXPECT_EQ(Plays(), (std::vector<std::string>{"sfxPlayer:ac_diceRoll", "sfxPlayer:ac_tokenMove",
                                               "reachHomePlayer:ac_reachHome", "videoCallPlayer:ac_videoIncoming",
                                               "gameEndPlayer:ac_gameWin"}));
  EXPECT_EQ(sound.sfxPlayer->clip->name, "ac_tokenMove") << "the move cut the dice off: one clip per channel";
  EXPECT_TRUE(sound.reachHomePlayer->isPlaying());
  EXPECT_TRUE(sound.videoCallPlayer->loop()) << "rings loop until stopped";
  sound.StopVideoCallSFX();
  EXPECT_FALSE(sound.videoCallPlayer->isPlaying());
  // 42 lies outside the enum's names: the lookup gives null, and playing it leaves the count at
  // the five clips started above.
  EXPECT_EQ(sound.GetAudioClip(static_cast<ClipSFXGameplay>(42)), nullptr);
  sound.PlaySFX(static_cast<ClipSFXGameplay>(42));
  EXPECT_EQ(t.audio().played.size(), 5u) << "a value outside the names plays nothing";
}

TEST_F(ShellTest, MutedEffectsAreSilentMusicStillPlaysAndTheSwitchSurvivesARestart) {
  SoundManager::reference->ToggleMuteSFX(true);
  SoundManager::reference->PlayMusic();
  SoundManager::reference->PlaySFX(ClipSFXUI::ButtonClick);
  SoundManager::reference->PlaySFX(ClipSFXUI::VideoCallOutgoing);
  // Audible lists the music alone, so the switch silences a call ring as well as a button click.
  EXPECT_EQ(t.audio().Audible(), (std::vector<std::string>{"musicPlayer:ac_music"}));
  EXPECT_EQ(t->prefs().GetInt("QP_MutedSFX"), 1);

  t.Restart();
  // The scene is registered again after Restart, whereas the preference written above has to
  // survive it.
  t->sceneManager().Register({0, "StartUp", BuildStartUpScene, {}});
  t->sceneManager().LoadScene(0);
  t.Frame();
  ASSERT_NE(SoundManager::reference, nullptr);
  EXPECT_TRUE(SoundManager::reference->isMutedSFX);
  EXPECT_TRUE(SoundManager::reference->sfxPlayer->mute());
  EXPECT_FALSE(SoundManager::reference->musicPlayer->mute());
}

TEST_F(ShellTest, PlayMusicWhilePlayingDoesNotRestartItAndMutingKeepsItsPlace) {
  SoundManager& sound = *SoundManager::reference;
  sound.PlayMusic();
  t.RunFor(1.0);
  sound.PlayMusic();
  EXPECT_EQ(Plays(), (std::vector<std::string>{"musicPlayer:ac_music"}));
  EXPECT_NEAR(sound.musicPlayer->playbackPosition(), 1.0, 0.05);
  sound.ToggleMuteMusic(true);
  t.RunFor(0.5);
  EXPECT_TRUE(sound.musicPlayer->isPlaying());
  // 1.0 s before muting plus 0.5 s while muted: a muted channel keeps advancing, while StopMusic
  // below ends playback.
  EXPECT_NEAR(sound.musicPlayer->playbackPosition(), 1.5, 0.05);
  sound.StopMusic();
  EXPECT_FALSE(sound.musicPlayer->isPlaying());
}

TEST_F(ShellTest, StartUpWithPermissionsGrantedShowsNoDialogAndReachesLoginAfterThreeSeconds) {
  // The first frame ran in SetUp; the start-up scene became active at its end.
  permissions->granted = {AutoPreloader::kRecordAudio, AutoPreloader::kCamera};
  // SetUp has already launched once without these grants, so a second launch is needed for
  // start-up to run with them from the beginning.
  t.Restart();
  t->services().Provide<Permissions>(permissions);
  t->sceneManager().Register({0, "StartUp", BuildStartUpScene, {}});
  t->sceneManager().Register({1, "Login", [](Engine&) { GameObject::Create("LoginRoot"); }, {}});
  t->sceneManager().LoadScene(0);
  double reachedAt = -1;
  // At most 200 frames of 0.05 s, or 10 s in all, so if Login never arrives the loop ends with
  // reachedAt still at -1 and the check below fails instead of the test hanging.
  for (int i = 0; i < 200 && reachedAt < 0; ++i) {
    t.Frame(0.05);
    if (t->sceneManager().GetActiveScene().buildIndex == 1) reachedAt = t->time().time;
  }
  EXPECT_NEAR(reachedAt, 3.1, 0.11);
  EXPECT_TRUE(permissions->requested.empty());
  EXPECT_EQ(t->screen().sleepTimeout(), Screen::NeverSleep);
  EXPECT_NE(SoundManager::reference, nullptr) << "kept across the load";
}

TEST_F(ShellTest, StartUpAsksForMissingPermissionsAndMovesOnWhateverTheAnswer) {
  permissions->answer = LocalPermissions::Answer::Ignore;
  // The requests come one at a time: after 0.5 s audio recording alone, after 1.5 s the camera as
  // well, and by 3.5 s Login is active although the requests were ignored.
  t.RunFor(0.5);
  EXPECT_EQ(permissions->requested, (std::vector<std::string>{AutoPreloader::kRecordAudio}));
  t.RunFor(1.0);
  EXPECT_EQ(permissions->requested, (std::vector<std::string>{AutoPreloader::kRecordAudio, AutoPreloader::kCamera}));
  t.RunFor(2.0);
  EXPECT_EQ(t->sceneManager().GetActiveScene().buildIndex, 1);
  EXPECT_EQ(permissions->requested.size(), 2u) << "asked once per launch";
}

TEST_F(ShellTest, FirstHideHidesTheSharedOverlayAndTheIconTurnsAtOneRate) {
  Loading& loading = *Loading::Instance;
  auto angleAfter = [&](double seconds) {
    float before = loading.loadingIcon->transform()->localEulerAngles().z;
    t.RunFor(seconds, 1.0 / 60);
    float after = loading.loadingIcon->transform()->localEulerAngles().z;
    // The angle falls as the icon turns clockwise, and adding 360 handles the wrap: from 10 to 350
    // gives 10 - 350 + 360 = 20, while no movement gives 360, which fmod turns into 0. Full turns
    // cannot be seen this way.
    return std::fmod(before - after + 360.0f, 360.0f);  // clockwise degrees
  };
  loading.ShowLoading();
  loading.ShowLoading();
  loading.ShowLoading();
  EXPECT_TRUE(loading.isShown());
  float once = angleAfter(1.0);
  loading.HideLoading();
  EXPECT_FALSE(loading.isShown()) << "the first finish hides it for all three";
  EXPECT_TRUE(t.log().Contains("Hiding Loading"));
  float hidden = angleAfter(0.5);
  EXPECT_FLOAT_EQ(hidden, 0.0f);
  loading.ShowLoading();
  float again = angleAfter(1.0);
  EXPECT_GT(once, 20.0f);
  // The first angle was measured after three ShowLoading calls and the second after one, so near
  // equality shows that repeated calls do not add up to a faster turn.
  EXPECT_NEAR(once, again, 2.0f);
}

TEST_F(ShellTest, AlertThenPopupShowsOnlyThePopupsMessageAndRow) {
  PopupManager& popup = *PopupManager::reference;
  EXPECT_FALSE(popup.isShown());
  popup.ShowAlert("Server not found!");
  EXPECT_TRUE(popup.singleButtonHolder->activeSelf());
  // The popup opens while the alert is still showing, so the alert's button row has to be switched
  // off along with the change of text.
  popup.ShowPopup("Registration Failure");
  EXPECT_EQ(popup.shownText(), "Registration Failure");
  EXPECT_FALSE(popup.singleButtonHolder->activeSelf());
  EXPECT_TRUE(popup.doubleButtonHolder->activeSelf());
  ASSERT_TRUE(t->eventSystem().Press("PopupCanvas/Popup/Card/DoubleButton/No"));
  EXPECT_FALSE(popup.isShown());
  // The two openings play ac_safeNode once each, and the press on No adds the click.
  EXPECT_EQ(Plays(), (std::vector<std::string>{"sfxPlayer:ac_safeNode", "sfxPlayer:ac_safeNode",
                                               "sfxPlayer:ac_buttonClick"}));
}

}  // namespace
}  // namespace qp
