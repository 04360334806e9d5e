#pragma once
// Sound recipes and the synthesisers that turn them into samples.

#include "Dsp.h"

#include <map>
#include <string>
#include <vector>

namespace soundgen {

constexpr int EFFECT_RATE = 22050;  // Hz, mono effects
constexpr int MUSIC_RATE = 44100;   // Hz, stereo music

// One section of the recipe file: the output file and its settings.
struct tRecipe {
  std::string file;                           // file name, exact case
  std::map<std::string, std::string> values;  // kind, folder, seed, length, ...
  float num(const std::string& key, float fallback) const;
  std::string text(const std::string& key, const std::string& fallback) const;
  Rng rng() const { return Rng(static_cast<std::uint32_t>(num("seed", 1))); }
};

struct tSound {
  std::vector<float> samples;  // interleaved, -1..1
  int channels = 1;
  int rate = EFFECT_RATE;
};

// Dispatches on the recipe's kind; throws std::runtime_error for an
// unknown kind.
tSound synthesise(const tRecipe& recipe);

// Court, ball and referee sounds (Effects.cpp).
std::vector<float> synth_step(const tRecipe& r);
std::vector<float> synth_squeak(const tRecipe& r);
std::vector<float> synth_land(const tRecipe& r);
std::vector<float> synth_post(const tRecipe& r);
std::vector<float> synth_boards(const tRecipe& r);
std::vector<float> synth_thud(const tRecipe& r);
std::vector<float> synth_floor(const tRecipe& r);
std::vector<float> synth_catch(const tRecipe& r);
std::vector<float> synth_slap(const tRecipe& r);
std::vector<float> synth_net(const tRecipe& r);
std::vector<float> synth_whistle(const tRecipe& r);
std::vector<float> synth_groan(const tRecipe& r);
std::vector<float> synth_horn(const tRecipe& r);
std::vector<float> synth_siren(const tRecipe& r);

// Crowd sounds (Crowd.cpp).
std::vector<float> synth_crowd_ambience(const tRecipe& r);
std::vector<float> synth_crowd_voices(const tRecipe& r);  // cheer, disappointment, anger
std::vector<float> synth_clapping(const tRecipe& r);
std::vector<float> synth_whistling(const tRecipe& r);
std::vector<float> synth_drums(const tRecipe& r);

// Music (Music.cpp): stereo, MUSIC_RATE.
std::vector<float> synth_music(const tRecipe& r);

}  // namespace soundgen
