/*
 * Synthesizes the game's sounds in code instead of loading audio files. Make picks a recipe by
 * name; the recipe mixes tones and noise bursts into a Synth buffer, and Clip turns that buffer
 * into a mono AudioClip. Fill runs Make for each clip of the SoundManager. Random parts use fixed
 * seeds, so a build makes the same sounds on every run.
 */
#include "shell/SoundBank.h"

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "engine/Math.h"
#include "shell/SoundManager.h"

namespace qp {

namespace {

constexpr float kRate = static_cast<float>(SoundBank::kFrequency);

// A mixing buffer of fixed length, filled with silence. Tone and Noise add to what is there, so
// overlapping calls blend, and whatever runs past the end is cut off.
struct Synth {
  std::vector<float> samples;
  explicit Synth(float seconds) : samples(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

  // Adds a tone from `start` for `length` seconds; `wave` maps a phase in cycles to a sample, the
  // frequency may glide from `from` to `to`, and the level decays with `decay` per second.
  void Tone(float start, float length, float from, float to, float level, float decay,
            const std::function<float(double)>& wave) {
    auto first = static_cast<std::size_t>(start * kRate);
    auto count = static_cast<std::size_t>(length * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
      float t = static_cast<float>(i) / kRate;
      float f = from + (to - from) * (t / length);
      // Phase is summed sample by sample so that a glide is heard at the intended pitch. Computing
      // f * t instead would sweep twice as far: a glide from 1500 to 900 would end at 300.
      phase += f / kRate;
      // A 4 ms rise and a 10 ms fall bring both ends of the tone to zero; a sudden jump there
      // would be heard as a click.
      float attack = std::min(1.0f, t / 0.004f);
      float release = std::min(1.0f, (length - t) / 0.01f);
      samples[first + i] += level * attack * release * std::exp(-decay * t) * wave(phase);
    }
  }
  void Noise(float start, float length, float level, float decay, unsigned seed, float smoothing) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    auto first = static_cast<std::size_t>(start * kRate);
    auto count = static_cast<std::size_t>(length * kRate);
    float low = 0;
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
      float t = static_cast<float>(i) / kRate;
      // With smoothing 1 the noise passes unfiltered; 0.08 moves only 8% of the way to each new
      // value.
      low += (u(rng) - low) * smoothing;  // a one-pole low-pass: smaller is duller
      samples[first + i] += level * std::exp(-decay * t) * low;
    }
  }
  std::shared_ptr<AudioClip> Clip(std::string name) {
    // Blended tones can add up to more than full scale, so the limit is applied once, after all
    // mixing.
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = SoundBank::kFrequency;
    clip->channels = 1;
    // Moves the buffer out, so Clip has to be the last call on a Synth.
    clip->samples = std::move(samples);
    return clip;
  }
};

float Sine(double phase) { return static_cast<float>(std::sin(2.0 * kPi * phase)); }
float Triangle(double phase) {
  double p = phase - std::floor(phase);
  // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then back down.
  return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}
// The tanh flattens the peaks of the sine near 1 (tanh 3 is about 0.995), giving a square-like
// tone with rounded edges.
float SoftSquare(double phase) { return std::tanh(3.0f * Sine(phase)); }
// Twelve steps double the frequency: 0 is 440 Hz, 12 is 880 Hz and -9 is about 261.6 Hz, middle C.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

std::shared_ptr<AudioClip> Music() {
  // Four bars of two seconds (C, A minor, F, G), bass on the beats, a soft pad and a pentatonic tune.
  Synth s(8.0f);
  const int chords[4][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};
  // Each bass note lies an octave below the lowest note of its chord: -9 - 12 = -21 for the first
  // bar.
  const int roots[4] = {-21, -24, -28, -26};
  for (int bar = 0; bar < 4; ++bar) {
    float start = 2.0f * static_cast<float>(bar);
    for (int n : chords[bar]) s.Tone(start, 2.0f, Note(n), Note(n), 0.05f, 0.4f, Triangle);
    for (int beat = 0; beat < 4; ++beat) {
      s.Tone(start + 0.5f * static_cast<float>(beat), 0.45f, Note(roots[bar]), Note(roots[bar]), 0.22f, 4.0f, Sine);
    }
  }
  // Eight notes a bar, a quarter second apart. The last starts at 7.75 s and ends at 7.99 s, just
  // inside the 8 s clip.
  const int tune[32] = {3, 5, 7, 10, 7, 5, 3, 0, 0, 3, 5, 3, 0, -2, 0, -5, -4, 0, 3, 5, 3, 0, -4, 0,
                        -2, 2, 5, 7, 5, 2, -2, -5};
  for (int i = 0; i < 32; ++i) {
    s.Tone(0.25f * static_cast<float>(i), 0.24f, Note(tune[i]), Note(tune[i]), 0.16f, 5.0f, Triangle);
  }
  return s.Clip("ac_music");
}

}  // namespace

// Each call computes the clip afresh; a name without a recipe gives null.
std::shared_ptr<AudioClip> SoundBank::Make(std::string_view name) {
  if (name == "ac_music") return Music();
  if (name == "ac_buttonClick") {
    Synth s(0.05f);
    s.Tone(0, 0.05f, 1500, 900, 0.5f, 60, Sine);
    s.Noise(0, 0.01f, 0.15f, 200, 1, 0.5f);
    return s.Clip("ac_buttonClick");
  }
  if (name == "ac_diceRoll") {
    Synth s(0.6f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> gap(0.03f, 0.08f);
    float t = 0;
    // Gaps of 0.03 to 0.08 s could place the ninth hit as late as 0.64 s, so the time limit also
    // ends the loop. A hit that starts before 0.55 s is over by 0.58 s, within the clip.
    for (unsigned hit = 0; hit < 9 && t < 0.55f; ++hit) {
      // Later hits are quieter, as if the die were settling: the level is 0.6 at the start and 0.3
      // at 0.5 s. A seed per hit keeps the bursts from sounding identical.
      s.Noise(t, 0.03f, 0.6f * (1.0f - t), 120, 11 + hit, 0.35f);
      s.Tone(t, 0.03f, 900.0f + 80.0f * static_cast<float>(hit % 3), 700, 0.2f, 90, Sine);
      t += gap(rng);
    }
    return s.Clip("ac_diceRoll");
  }
  if (name == "ac_tokenMove") {
    Synth s(0.1f);
    s.Tone(0, 0.1f, 700, 480, 0.45f, 35, Sine);
    return s.Clip("ac_tokenMove");
  }
  if (name == "ac_safeNode") {
    Synth s(0.5f);
    s.Tone(0, 0.5f, 1046.5f, 1046.5f, 0.3f, 7, Sine);
    // One and a half times the frequency of the first tone, a fifth above it, quieter and faster
    // to fade.
    s.Tone(0, 0.5f, 1568.0f, 1568.0f, 0.15f, 9, Sine);
    return s.Clip("ac_safeNode");
  }
  if (name == "ac_reachHome") {
    Synth s(0.7f);
    const int notes[4] = {3, 7, 10, 15};
    // A rising C major arpeggio; the notes last 0.3 s but start 0.1 s apart, so they overlap.
    for (int i = 0; i < 4; ++i) s.Tone(0.1f * static_cast<float>(i), 0.3f, Note(notes[i]), Note(notes[i]), 0.3f, 8, Triangle);
    return s.Clip("ac_reachHome");
  }
  if (name == "ac_gameWin") {
    Synth s(1.6f);
    const int notes[5] = {-2, 3, 7, 10, 15};
    const float starts[5] = {0, 0.15f, 0.3f, 0.45f, 0.7f};
    for (int i = 0; i < 5; ++i) {
      // The final note is held: it starts at 0.7 s and lasts to the end of the 1.6 s clip, with a
      // slower decay.
      float length = i == 4 ? 0.9f : 0.2f;
      s.Tone(starts[i], length, Note(notes[i]), Note(notes[i]), 0.28f, i == 4 ? 2.0f : 4.0f, SoftSquare);
    }
    s.Tone(0.7f, 0.9f, Note(7), Note(7), 0.12f, 2.0f, Triangle);
    return s.Clip("ac_gameWin");
  }
  if (name == "ac_gameLost") {
    Synth s(1.4f);
    const int notes[4] = {-2, -4, -6, -9};
    for (int i = 0; i < 4; ++i) {
      float length = i == 3 ? 0.7f : 0.25f;
      // The last note sags by 3%, from about 262 to 254 Hz, while the others hold their pitch.
      s.Tone(0.25f * static_cast<float>(i), length, Note(notes[i]), Note(notes[i]) * (i == 3 ? 0.97f : 1.0f), 0.3f, 3, Triangle);
    }
    return s.Clip("ac_gameLost");
  }
  if (name == "ac_tokenReplace") {
    Synth s(0.4f);
    s.Tone(0, 0.4f, 520, 110, 0.35f, 5, Sine);
    s.Noise(0, 0.3f, 0.2f, 10, 3, 0.08f);
    return s.Clip("ac_tokenReplace");
  }
  if (name == "ac_videoOutgoing") {
    // A ring-back tone: one second of two mixed tones, two seconds of quiet.
    Synth s(3.0f);
    // A decay of 0 keeps both tones level for the whole second.
    s.Tone(0, 1.0f, 440, 440, 0.18f, 0, Sine);
    s.Tone(0, 1.0f, 480, 480, 0.18f, 0, Sine);
    return s.Clip("ac_videoOutgoing");
  }
  if (name == "ac_videoIncoming") {
    Synth s(1.6f);
    for (int i = 0; i < 4; ++i) {
      // Alternates between 880 Hz and about 659 Hz. The four notes end by 0.59 s, and the rest of
      // the clip is a pause.
      float f = i % 2 == 0 ? Note(12) : Note(7);
      s.Tone(0.15f * static_cast<float>(i), 0.14f, f, f, 0.3f, 4, SoftSquare);
    }
    return s.Clip("ac_videoIncoming");
  }
  return nullptr;
}

// The names must match those in Make exactly, since a misspelt one would leave that clip null.
void SoundBank::Fill(SoundManager& sound) {
  sound.ac_music = Make("ac_music");
  sound.ac_buttonClick = Make("ac_buttonClick");
  sound.ac_videoOutgoing = Make("ac_videoOutgoing");
  sound.ac_videoIncoming = Make("ac_videoIncoming");
  sound.ac_diceRoll = Make("ac_diceRoll");
  sound.ac_tokenMove = Make("ac_tokenMove");
  sound.ac_tokenReplace = Make("ac_tokenReplace");
  sound.ac_safeNode = Make("ac_safeNode");
  sound.ac_reachHome = Make("ac_reachHome");
  sound.ac_gameWin = Make("ac_gameWin");
  sound.ac_gameLost = Make("ac_gameLost");
}

}  // namespace qp
