#pragma once
// The game's single sound player: five channels, the menu music and the effects by name, and the two
// mute switches, which survive restarts in the stored preferences. Created with the start-up scene and
// kept for the whole run; a later instance destroys itself.

#include <cstdint>
#include <memory>

#include "engine/MonoBehaviour.h"
#include "engine/SingleInstance.h"
#include "engine/audio/AudioSource.h"

namespace qp {

enum class ClipSFXUI : std::int32_t { ButtonClick = 0, VideoCallOutgoing = 1, VideoCallIncoming = 2 };
enum class ClipSFXGameplay : std::int32_t {
  DiceRoll = 0, TokenMove = 1, SafeNode = 2, ReachHome = 3, GameWin = 4, GameLost = 5, TokenReplace = 6
};

class SoundManager : public MonoBehaviour {
 public:
  static InstanceField<SoundManager> reference;

  static constexpr const char* sfxMutePrefsKey = "QP_MutedSFX";
  static constexpr const char* musicMutePrefsKey = "QP_MutedMusic";

  // Channels (scene data).
  Ref<AudioSource> sfxPlayer;
  Ref<AudioSource> reachHomePlayer;
  Ref<AudioSource> gameEndPlayer;
  Ref<AudioSource> videoCallPlayer;
  Ref<AudioSource> musicPlayer;

  // Clips (scene data).
  std::shared_ptr<AudioClip> ac_music, ac_buttonClick, ac_videoOutgoing, ac_videoIncoming, ac_diceRoll,
      ac_tokenMove, ac_tokenReplace, ac_safeNode, ac_reachHome, ac_gameWin, ac_gameLost;

  bool isMutedSFX = false;
  bool isMutedMusic = false;

  void PlaySFX(ClipSFXUI clip);
  void PlaySFX(ClipSFXGameplay clip);
  void StopVideoCallSFX();
  void PlayMusic();
  void StopMusic();
  void ToggleMuteSFX(bool doMute);
  void ToggleMuteMusic(bool doMute);
  // The clip of an effect name; null for a value outside the enumeration.
  std::shared_ptr<AudioClip> GetAudioClip(ClipSFXUI clip) const;
  std::shared_ptr<AudioClip> GetAudioClip(ClipSFXGameplay clip) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void PlayOn(AudioSource* channel, const std::shared_ptr<AudioClip>& clip);
  bool LoadSwitch(const char* key);
};

}  // namespace qp
