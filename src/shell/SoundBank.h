#pragma once
// The game's sounds, synthesised by our own code: the eleven clips of the sound player, built once at
// start-up (a fraction of a second of work).

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace qp {

class SoundManager;

struct SoundBank {
  static constexpr int kFrequency = 22050;
  // One clip by its name ("ac_diceRoll", ...); null for an unknown name.
  static std::shared_ptr<AudioClip> Make(std::string_view name);
  // Gives the sound player all of its clips.
  static void Fill(SoundManager& sound);
};

}  // namespace qp
