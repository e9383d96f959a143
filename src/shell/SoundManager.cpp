#include "shell/SoundManager.h"

#include "engine/Engine.h"
#include "engine/SingleInstance.h"

namespace qp {

InstanceField<SoundManager> SoundManager::reference;

void SoundManager::Awake() {
  if (!ClaimSingleInstance(reference, this)) return;
  engine().DontDestroyOnLoad(gameObject());
  if (sfxPlayer) sfxPlayer->set_loop(false);
  if (reachHomePlayer) reachHomePlayer->set_loop(false);
  if (gameEndPlayer) gameEndPlayer->set_loop(false);
  if (videoCallPlayer) videoCallPlayer->set_loop(true);
  if (musicPlayer) musicPlayer->set_loop(true);
  // Both switches are read before either toggle runs, because a toggle writes its argument back:
  // passing the default false would overwrite a stored 1 with 0.
  isMutedSFX = LoadSwitch(sfxMutePrefsKey);
  isMutedMusic = LoadSwitch(musicMutePrefsKey);
  ToggleMuteSFX(isMutedSFX);
  ToggleMuteMusic(isMutedMusic);
}

void SoundManager::OnDestroy() { ReleaseSingleInstance(reference, this); }

// A missing key is stored as 0 and read as not muted. Of the stored values only 1 means muted.
bool SoundManager::LoadSwitch(const char* key) {
  PlayerPrefs& prefs = engine().prefs();
  if (!prefs.HasKey(key)) {
    prefs.SetInt(key, 0);
    prefs.Save();
    return false;
  }
  return prefs.GetInt(key) == 1;
}

std::shared_ptr<AudioClip> SoundManager::GetAudioClip(ClipSFXUI clip) const {
  switch (clip) {
    case ClipSFXUI::ButtonClick: return ac_buttonClick;
    case ClipSFXUI::VideoCallOutgoing: return ac_videoOutgoing;
    case ClipSFXUI::VideoCallIncoming: return ac_videoIncoming;
  }
  // Reached by a number that matches no case; PlayOn then drops the null clip.
  return nullptr;
}

std::shared_ptr<AudioClip> SoundManager::GetAudioClip(ClipSFXGameplay clip) const {
  switch (clip) {
    case ClipSFXGameplay::DiceRoll: return ac_diceRoll;
    case ClipSFXGameplay::TokenMove: return ac_tokenMove;
    case ClipSFXGameplay::SafeNode: return ac_safeNode;
    case ClipSFXGameplay::ReachHome: return ac_reachHome;
    case ClipSFXGameplay::GameWin: return ac_gameWin;
    case ClipSFXGameplay::GameLost: return ac_gameLost;
    case ClipSFXGameplay::TokenReplace: return ac_tokenReplace;
  }
  return nullptr;
}

void SoundManager::PlayOn(AudioSource* channel, const std::shared_ptr<AudioClip>& clip) {
  if (!channel || !clip) return;
  // A channel holds one clip, so a new effect takes the place of the previous one on the same
  // channel.
  channel->clip = clip;
  channel->Play();
}

void SoundManager::PlaySFX(ClipSFXUI clip) {
  // Both call sounds share the looping channel and repeat until StopVideoCallSFX.
  AudioSource* channel = clip == ClipSFXUI::ButtonClick ? sfxPlayer.get() : videoCallPlayer.get();
  PlayOn(channel, GetAudioClip(clip));
}

void SoundManager::PlaySFX(ClipSFXGameplay clip) {
  AudioSource* channel = sfxPlayer.get();
  if (clip == ClipSFXGameplay::ReachHome) channel = reachHomePlayer.get();
  if (clip == ClipSFXGameplay::GameWin || clip == ClipSFXGameplay::GameLost) channel = gameEndPlayer.get();
  PlayOn(channel, GetAudioClip(clip));
}

void SoundManager::StopVideoCallSFX() {
  if (videoCallPlayer) videoCallPlayer->Stop();
}

void SoundManager::PlayMusic() {
  if (!musicPlayer) return;
  musicPlayer->clip = ac_music;
  // Asking for music that already plays does not start it again.
  if (!musicPlayer->isPlaying()) musicPlayer->Play();
}

void SoundManager::StopMusic() {
  if (musicPlayer) musicPlayer->Stop();
}

void SoundManager::ToggleMuteSFX(bool doMute) {
  isMutedSFX = doMute;
  for (AudioSource* channel : {sfxPlayer.get(), reachHomePlayer.get(), videoCallPlayer.get(), gameEndPlayer.get()}) {
    if (channel) channel->set_mute(doMute);
  }
  engine().prefs().SetInt(sfxMutePrefsKey, doMute ? 1 : 0);
  engine().prefs().Save();
}

void SoundManager::ToggleMuteMusic(bool doMute) {
  isMutedMusic = doMute;
  if (musicPlayer) musicPlayer->set_mute(doMute);
  engine().prefs().SetInt(musicMutePrefsKey, doMute ? 1 : 0);
  engine().prefs().Save();
}

}  // namespace qp
