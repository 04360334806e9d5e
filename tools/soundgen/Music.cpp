// Music tracks in three styles, each with its own tempo, key, form and
// instruments:
//   ambient: warm pad, electric-piano arpeggios, sub bass, bell melody,
//            half-time drums with a shaker;
//   pop:     four-on-the-floor kick and claps, octave bass, supersaw
//            off-beat stabs, plucked arpeggios, pulse lead;
//   rock:    distorted power chords, picked bass, drawbar organ, a rock kit
//            with crashes and tom fills.
// The form is a list of 8-bar blocks (V verse, C chorus, B breakdown)
// between a 4-bar intro and a 4-bar outro; one chord per bar.

#include "Instruments.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace soundgen {

namespace {

enum eSection { INTRO, VERSE, CHORUS, BREAKDOWN, OUTRO };

constexpr int INTRO_BARS = 4;
constexpr int OUTRO_BARS = 4;
constexpr int BLOCK_BARS = 8;

class Song {
 public:
  explicit Song(const tRecipe& r) {
    tempo_ = r.num("tempo", 120.0f);
    beat_ = 60.0f / tempo_;
    bar_ = 4.0f * beat_;
    bars_ = std::max(INTRO_BARS + OUTRO_BARS + 1, static_cast<int>(r.num("length", 150.0f) / bar_));
    root_ = r.num("root", 57.0f);
    static const int major_scale[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor_scale[7] = {0, 2, 3, 5, 7, 8, 10};
    scale_ = r.text("mode", "major") == "minor" ? minor_scale : major_scale;
    std::istringstream chords(r.text("progression", "1 5 6 4"));
    for (int d; chords >> d;) progression_.push_back(d - 1);
    std::istringstream blocks(r.text("form", "V C V C B C"));
    for (std::string b; blocks >> b;) form_ += b.at(0);
    if (progression_.empty() || form_.empty())
      throw std::runtime_error("music needs a progression and a form");
  }

  float beat() const { return beat_; }
  float bar() const { return bar_; }
  int bars() const { return bars_; }
  float start(int bar) const { return static_cast<float>(bar) * bar_; }

  // Pitch (MIDI) of a 0-based scale degree, any octave.
  float note(int degree) const {
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return root_ + static_cast<float>(scale_[degree - octave * 7] + 12 * octave);
  }
  // The chord's root degree of a bar.
  int chord(int bar) const {
    return progression_[static_cast<std::size_t>(bar) % progression_.size()];
  }

  eSection section(int bar) const {
    if (bar < INTRO_BARS) return INTRO;
    if (bar >= bars_ - OUTRO_BARS) return OUTRO;
    switch (form_[static_cast<std::size_t>((bar - INTRO_BARS) / BLOCK_BARS) % form_.size()]) {
      case 'C':
        return CHORUS;
      case 'B':
        return BREAKDOWN;
      default:
        return VERSE;
    }
  }
  // Bar within its 8-bar block (intro and outro count as blocks of their own).
  int bar_in_block(int bar) const {
    if (bar < INTRO_BARS) return bar;
    if (bar >= bars_ - OUTRO_BARS) return bar - (bars_ - OUTRO_BARS);
    return (bar - INTRO_BARS) % BLOCK_BARS;
  }
  bool last_of_block(int bar) const {
    return bar == bars_ - 1 || section(bar + 1) != section(bar) || bar_in_block(bar + 1) == 0;
  }
  // Rising over the intro, falling over the outro.
  float level(int bar) const {
    if (bar < INTRO_BARS) return 0.4f + 0.6f * static_cast<float>(bar + 1) / INTRO_BARS;
    if (bar >= bars_ - OUTRO_BARS)
      return clamp01(static_cast<float>(bars_ - bar) / static_cast<float>(OUTRO_BARS + 1));
    return 1.0f;
  }

 private:
  float tempo_ = 120.0f;
  float beat_ = 0.5f;
  float bar_ = 2.0f;
  int bars_ = 0;
  float root_ = 57.0f;
  const int* scale_ = nullptr;
  std::vector<int> progression_;
  std::string form_;
};

// A two-bar melodic phrase on the sixteenth grid: onsets from a rhythm
// template ("x" starts a note), scale steps relative to the bar's chord.
// Drawn once per track and sung over every chord, so the tune recurs.
struct tPhrase {
  std::vector<int> step;    // 0..31
  std::vector<int> length;  // in sixteenths
  std::vector<int> degree;  // relative to the chord's root degree
};

tPhrase make_phrase(Rng& rng, const std::string& rhythm) {
  tPhrase phrase;
  for (int s = 0; s < static_cast<int>(rhythm.size()); ++s)
    if (rhythm[static_cast<std::size_t>(s)] == 'x') phrase.step.push_back(s);
  int degree = 2 * rng.below(3);  // a chord tone
  for (std::size_t k = 0; k < phrase.step.size(); ++k) {
    const int next = k + 1 < phrase.step.size() ? phrase.step[k + 1] : 32;
    phrase.length.push_back(std::min(8, next - phrase.step[k]));
    if (k > 0) degree = std::clamp(degree + rng.below(5) - 2, -1, 7);
    if (phrase.step[k] % 8 == 0) degree = 2 * ((degree + 1) / 2);  // strong steps on chord tones
    phrase.degree.push_back(degree);
  }
  if (!phrase.degree.empty()) phrase.degree.back() = 0;  // close on the chord's root
  return phrase;
}

// Calls play(step in the bar, length in sixteenths, degree) for the notes of
// a phrase that fall in the given bar of the two.
template <typename Play>
void sing(const tPhrase& phrase, int half, Play play) {
  for (std::size_t k = 0; k < phrase.step.size(); ++k)
    if (phrase.step[k] / 16 == half) play(phrase.step[k] % 16, phrase.length[k], phrase.degree[k]);
}

// ---------------------------------------------------------------- ambient

void arrange_ambient(const Song& song, StereoMix& mix, Rng& rng) {
  const float beat = song.beat();
  const float sixteenth = beat / 4.0f;
  const tPhrase call = make_phrase(rng, "x.....x...x.....x.......x...x...");
  const tPhrase answer = make_phrase(rng, "x.......x.x...x.x.....x.........");
  tVoice pad;
  pad.wave = TRIANGLE;
  pad.unison = 3;
  pad.detune = 0.006f;
  pad.attack = 1.1f;
  pad.release = 0.5f;
  pad.decay = 1.0f;
  tVoice sub;
  sub.wave = SINE;
  sub.cutoff = 400.0f;
  sub.attack = 0.02f;
  sub.release = 0.15f;
  static const int arpeggio[8] = {0, 2, 4, 7, 9, 7, 4, 2};
  for (int b = 0; b < song.bars(); ++b) {
    const float t0 = song.start(b);
    const int chord = song.chord(b);
    const eSection section = song.section(b);
    const float g = song.level(b);
    pad.cutoff = section == CHORUS ? 1700.0f : 1000.0f;
    for (int k = 0; k < 3; ++k)
      play_synth(mix,
                 {t0, song.bar() * 0.96f, song.note(chord + 2 * k), 0.06f * g, -0.6f + 0.6f * k},
                 pad);
    if (b < 2) continue;
    // Sub bass: a long note and a pushed one.
    const float bass = song.note(chord) - 24.0f;
    if (section == BREAKDOWN) {
      play_synth(mix, {t0, song.bar() * 0.9f, bass, 0.2f * g, 0.0f}, sub);
    } else {
      play_synth(mix, {t0, beat * 2.3f, bass, 0.23f * g, 0.0f}, sub);
      play_synth(mix, {t0 + beat * 2.5f, beat * 1.3f, bass, 0.2f * g, 0.0f}, sub);
    }
    // Electric piano arpeggio in eighths.
    if (section != BREAKDOWN) {
      const float epiano = (section == CHORUS ? 0.09f : 0.07f) * g;
      for (int e = 0; e < 8; ++e)
        play_fm(mix,
                {t0 + e * beat / 2, beat * 0.45f, song.note(chord + arpeggio[e]), epiano,
                 e % 2 ? 0.35f : -0.35f},
                1.0f, 1.8f, 0.25f, 0.9f);
    }
    // Bell melody with a dotted-eighth echo, in choruses and the breakdown.
    if (section == CHORUS || section == BREAKDOWN) {
      const tPhrase& phrase = song.bar_in_block(b) < 4 ? call : answer;
      sing(phrase, song.bar_in_block(b) % 2, [&](int step, int length, int degree) {
        const float start = t0 + step * sixteenth;
        const float pitch = song.note(chord + degree) + 12.0f;
        const float len = length * sixteenth * 0.9f;
        play_fm(mix, {start, len, pitch, 0.09f * g, -0.15f}, 3.5f, 2.2f, 0.5f, 1.1f);
        play_fm(mix, {start + beat * 0.75f, len, pitch, 0.03f * g, 0.6f}, 3.5f, 2.2f, 0.5f, 1.1f);
        play_fm(mix, {start + beat * 1.5f, len, pitch, 0.012f * g, -0.6f}, 3.5f, 2.2f, 0.5f, 1.1f);
      });
    }
    // Half-time drums: kick on one and the "and" of two, snare on three.
    if (section == INTRO) continue;
    const bool full = section != BREAKDOWN;
    if (full) {
      play_kick(mix, t0, 0.55f * g, 45.0f, 70.0f, 0.16f);
      play_kick(mix, t0 + beat * 1.5f, 0.4f * g, 45.0f, 70.0f, 0.14f);
      play_snare(mix, rng, t0 + beat * 2.0f, 0.28f * g, 170.0f, 0.16f, 0.05f);
      if (section == CHORUS) play_rim(mix, t0 + beat * 3.75f, 0.1f * g, -0.3f);
    }
    static const float accent[4] = {0.55f, 0.25f, 0.85f, 0.3f};
    for (int s = 0; s < 16; ++s)
      play_shaker(mix, rng, t0 + s * sixteenth, (full ? 0.09f : 0.05f) * accent[s % 4] * g, 0.45f);
  }
}

// -------------------------------------------------------------------- pop

void arrange_pop(const Song& song, StereoMix& mix, Rng& rng) {
  const float beat = song.beat();
  const float sixteenth = beat / 4.0f;
  const tPhrase call = make_phrase(rng, "x.x.x..x..x.x...x.x.x..x.x......");
  const tPhrase answer = make_phrase(rng, "x.x.x..x..x.x...x...x.x.x.x.....");
  tVoice bass;
  bass.wave = SAW;
  bass.cutoff = 260.0f;
  bass.filter_amount = 1800.0f;
  bass.filter_decay = 0.07f;
  bass.decay = 0.15f;
  bass.sustain = 0.45f;
  bass.release = 0.03f;
  tVoice stab;
  stab.wave = SAW;
  stab.unison = 5;
  stab.detune = 0.011f;
  stab.decay = 0.12f;
  stab.sustain = 0.15f;
  stab.release = 0.06f;
  tVoice lead;
  lead.wave = PULSE;
  lead.cutoff = 3500.0f;
  lead.attack = 0.01f;
  lead.release = 0.08f;
  lead.vibrato = 0.25f;
  static const int arpeggio[8] = {0, 4, 7, 2, 4, 9, 7, 4};
  for (int b = 0; b < song.bars(); ++b) {
    const float t0 = song.start(b);
    const int chord = song.chord(b);
    const eSection section = song.section(b);
    const float g = song.level(b);
    const bool chorus = section == CHORUS;
    // Supersaw chords: off-beat stabs, or held and dark in the breakdown.
    stab.cutoff = chorus ? 4200.0f : (section == BREAKDOWN ? 1200.0f : 2500.0f);
    for (int k = 0; k < 4; ++k) {
      const float pitch = song.note(chord + (k < 3 ? 2 * k : 7));
      const float pan = -0.45f + 0.3f * k;
      if (section == BREAKDOWN) {
        stab.sustain = 0.8f;
        play_synth(mix, {t0, song.bar() * 0.95f, pitch, 0.03f * g, pan}, stab);
        stab.sustain = 0.15f;
        continue;
      }
      for (int e = 1; e < 8; e += 2)
        play_synth(mix, {t0 + e * beat / 2, beat * 0.3f, pitch, 0.04f * g, pan}, stab);
    }
    if (section != INTRO || b >= 2) {
      // Octave-bouncing bass in eighths.
      if (section != BREAKDOWN)
        for (int e = 0; e < 8; ++e)
          play_synth(mix,
                     {t0 + e * beat / 2, beat * 0.42f,
                      song.note(chord) - 24.0f + (e % 2 ? 12.0f : 0.0f), 0.17f * g, 0.0f},
                     bass);
    }
    // Plucked sixteenth arpeggio two octaves up, in choruses and breakdowns.
    if (chorus || section == BREAKDOWN)
      for (int s = 0; s < 16; ++s)
        play_pluck(
            mix,
            {t0 + s * sixteenth, sixteenth * 0.9f, song.note(chord + arpeggio[s % 8]) + 12.0f,
             0.05f * g, std::sin(static_cast<float>(s) * 0.4f) * 0.6f},
            rng, 0.4f);
    // Pulse lead in choruses.
    if (chorus) {
      const tPhrase& phrase = song.bar_in_block(b) < 4 ? call : answer;
      sing(phrase, song.bar_in_block(b) % 2, [&](int step, int length, int degree) {
        play_synth(mix,
                   {t0 + step * sixteenth, length * sixteenth * 0.85f,
                    song.note(chord + degree) + 12.0f, 0.07f * g, 0.1f},
                   lead);
      });
    }
    // Drums: four on the floor, claps on two and four, sixteenth hats.
    const bool kick = section != BREAKDOWN && (section != INTRO || b >= 2);
    for (int q = 0; q < 4; ++q) {
      if (kick) play_kick(mix, t0 + q * beat, 0.8f * g, 50.0f, 110.0f, 0.11f);
      if (q % 2 == 1 && section != INTRO) play_clap(mix, rng, t0 + q * beat, 0.35f * g, -0.05f);
    }
    for (int s = 0; s < 16; ++s) {
      const bool offbeat = s % 4 == 2;
      if (chorus && offbeat) {
        play_hat(mix, rng, t0 + s * sixteenth, 0.16f * g, 0.12f, 0.3f);
      } else {
        play_hat(mix, rng, t0 + s * sixteenth, (s % 2 ? 0.05f : 0.09f) * g, 0.02f, 0.3f);
      }
    }
    // A rising snare roll before the breakdown ends.
    if (section == BREAKDOWN && song.last_of_block(b))
      for (int s = 0; s < 16; ++s)
        play_snare(mix, rng, t0 + s * sixteenth, (0.08f + 0.25f * s / 15.0f) * g, 210.0f, 0.06f,
                   0.0f);
  }
}

// ------------------------------------------------------------------- rock

void arrange_rock(const Song& song, StereoMix& mix, Rng& rng) {
  const float beat = song.beat();
  const float sixteenth = beat / 4.0f;
  const tPhrase call = make_phrase(rng, "x.......x...x...x.....x.x.......");
  const tPhrase answer = make_phrase(rng, "x...x...x.......x.....x...x.....");
  tVoice bass;
  bass.wave = SAW;
  bass.cutoff = 500.0f;
  bass.filter_amount = 900.0f;
  bass.filter_decay = 0.05f;
  bass.decay = 0.2f;
  bass.sustain = 0.6f;
  bass.release = 0.04f;
  // Syncopated chorus strums: start and length in beats.
  static const float strum[3][2] = {{0.0f, 1.4f}, {1.5f, 0.9f}, {2.5f, 1.4f}};
  static const int arpeggio[8] = {0, 4, 7, 9, 7, 4, 2, 4};
  for (int b = 0; b < song.bars(); ++b) {
    const float t0 = song.start(b);
    const int chord = song.chord(b);
    const eSection section = song.section(b);
    const float g = song.level(b);
    const float root = song.note(chord) - 12.0f;
    // Guitars, double-tracked left and right.
    if (section == CHORUS || (section == OUTRO && b < song.bars() - 1)) {
      for (const auto& s : strum) {
        play_power_chord(mix, {t0 + s[0] * beat, s[1] * beat, root, 0.1f * g, -0.75f}, false);
        play_power_chord(mix, {t0 + s[0] * beat + 0.012f, s[1] * beat, root, 0.1f * g, 0.75f},
                         false);
      }
    } else if (section == VERSE || section == INTRO) {
      for (int e = 0; e < 8; ++e) {
        play_power_chord(mix, {t0 + e * beat / 2, beat * 0.35f, root, 0.12f * g, -0.7f}, true);
        play_power_chord(mix, {t0 + e * beat / 2 + 0.008f, beat * 0.35f, root, 0.12f * g, 0.7f},
                         true);
      }
    } else {  // breakdown: a clean picked arpeggio
      for (int e = 0; e < 8; ++e)
        play_pluck(mix,
                   {t0 + e * beat / 2, beat * 0.9f, song.note(chord + arpeggio[e]), 0.1f * g,
                    e % 2 ? 0.4f : -0.4f},
                   rng, 0.2f);
    }
    // Organ: held chords under the verse and breakdown, the tune in choruses.
    if (section == VERSE || section == BREAKDOWN) {
      for (int k = 0; k < 3; ++k)
        play_organ(mix, {t0, song.bar() * 0.98f, song.note(chord + 2 * k), 0.045f * g, 0.0f});
    }
    if (section == CHORUS) {
      const tPhrase& phrase = song.bar_in_block(b) < 4 ? call : answer;
      sing(phrase, song.bar_in_block(b) % 2, [&](int step, int length, int degree) {
        play_organ(mix, {t0 + step * sixteenth, length * sixteenth * 0.95f,
                         song.note(chord + degree) + 12.0f, 0.11f * g, 0.0f});
      });
    }
    if (section == INTRO && b < 2) continue;
    // Picked bass in eighths.
    for (int e = 0; e < 8; ++e)
      play_synth(mix, {t0 + e * beat / 2, beat * 0.45f, song.note(chord) - 24.0f, 0.2f * g, 0.0f},
                 bass);
    // Kit: kick on one, three and the "and" of three; snare on two and four.
    const bool half = section == BREAKDOWN;
    play_kick(mix, t0, 0.75f * g, 55.0f, 90.0f, 0.09f);
    if (!half) {
      play_kick(mix, t0 + 2.0f * beat, 0.7f * g, 55.0f, 90.0f, 0.09f);
      play_kick(mix, t0 + 2.5f * beat, 0.6f * g, 55.0f, 90.0f, 0.09f);
      play_snare(mix, rng, t0 + beat, 0.5f * g, 200.0f, 0.1f, 0.0f);
    }
    play_snare(mix, rng, t0 + 3.0f * beat, 0.5f * g, 200.0f, 0.1f, 0.0f);
    for (int e = 0; e < 8; ++e)
      play_hat(mix, rng, t0 + e * beat / 2, (e % 2 ? 0.05f : 0.08f) * g,
               section == CHORUS ? 0.1f : 0.04f, -0.35f);
    if (song.bar_in_block(b) == 0 && section != INTRO && section != BREAKDOWN)
      play_crash(mix, rng, t0, 0.2f * g, 0.45f);
    // Tom fill on the last beat of a block.
    if (song.last_of_block(b) && section != OUTRO) {
      static const float toms[4] = {210.0f, 170.0f, 135.0f, 105.0f};
      for (int s = 0; s < 4; ++s)
        play_tom(mix, t0 + 3.0f * beat + s * sixteenth, 0.45f * g, toms[s], 0.4f - 0.25f * s);
    }
  }
}

}  // namespace

std::vector<float> synth_music(const tRecipe& r) {
  Rng rng = r.rng();
  const Song song(r);
  std::vector<float> out(
      static_cast<std::size_t>((song.start(song.bars()) + 2.0f) * MUSIC_RATE) * 2, 0.0f);
  StereoMix mix(out);
  const std::string style = r.text("style", "pop");
  if (style == "ambient") {
    arrange_ambient(song, mix, rng);
  } else if (style == "pop") {
    arrange_pop(song, mix, rng);
  } else if (style == "rock") {
    arrange_rock(song, mix, rng);
  } else {
    throw std::runtime_error("unknown music style '" + style + "'");
  }
  for (float& s : out) s = std::tanh(1.2f * s);
  fade_edges(out, 2, 0.05f, 2.0f, static_cast<float>(MUSIC_RATE));
  return out;
}

}  // namespace soundgen
