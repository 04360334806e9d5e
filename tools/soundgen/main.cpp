// soundgen: synthesises every sound file of the game from the recipe file.
//   soundgen <recipes.ini> <media/sfx folder> [<stamp file>]
// Each [section] of the recipe file names one output file (exact case); its
// "folder" (game, menu, ...) is the subfolder it is written to. Effects are
// mono 16-bit WAV at 22.05 kHz, music stereo Ogg Vorbis at 44.1 kHz. The
// output depends only on the recipes.

#include "OggSerial.h"
#include "Synth.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace soundgen {

float tRecipe::num(const std::string& key, float fallback) const {
  auto found = values.find(key);
  // The fallback serves only a missing key. A value that does not start with a number makes
  // std::stof throw, which the worker in main reports under the recipe's file name.
  return found == values.end() ? fallback : std::stof(found->second);
}

std::string tRecipe::text(const std::string& key, const std::string& fallback) const {
  auto found = values.find(key);
  return found == values.end() ? fallback : found->second;
}

tSound synthesise(const tRecipe& r) {
  using Synth = std::vector<float> (*)(const tRecipe&);
  // Each of these returns mono samples, so the defaults of tSound hold. Music is left out because
  // it needs its own channel count and rate and returns before the lookup.
  static const std::map<std::string, Synth> kinds = {
      {"step", synth_step},
      {"squeak", synth_squeak},
      {"land", synth_land},
      {"post", synth_post},
      {"boards", synth_boards},
      {"thud", synth_thud},
      {"floor", synth_floor},
      {"catch", synth_catch},
      {"slap", synth_slap},
      {"net", synth_net},
      {"whistle", synth_whistle},
      {"groan", synth_groan},
      {"horn", synth_horn},
      {"siren", synth_siren},
      {"ambience", synth_crowd_ambience},
      {"crowd", synth_crowd_voices},
      {"clapping", synth_clapping},
      {"whistling", synth_whistling},
      {"drums", synth_drums},
  };
  tSound sound;
  const std::string kind = r.text("kind", "");
  if (kind == "music") {
    sound.samples = synth_music(r);
    sound.channels = 2;
    sound.rate = MUSIC_RATE;
    normalise(sound.samples, r.num("peak", 0.9f));
    return sound;
  }
  auto found = kinds.find(kind);
  if (found == kinds.end()) throw std::runtime_error("unknown kind '" + kind + "'");
  sound.samples = found->second(r);
  // One-shots end on silence; the crowd ambience runs into its own start.
  if (kind != "ambience") fade_tail(sound.samples, 1, 0.02f, EFFECT_RATE);
  // Runs after the fade, so the level is set on the samples as they will be written.
  normalise(sound.samples, r.num("peak", 0.89f));
  return sound;
}

namespace {

// Builds the recipes in file order. Each key line goes to the section opened last, and a key
// repeated within a section replaces the earlier value.
std::vector<tRecipe> read_recipes(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<tRecipe> recipes;
  std::string line;
  int number = 0;
  auto trim = [](std::string s) {
    // Stripping '\r' lets files with Windows line endings read the same. A blank string has no
    // first position, and substr would throw on it, hence the test below.
    const auto first = s.find_first_not_of(" \t\r");
    const auto last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  };
  while (std::getline(in, line)) {
    ++number;
    line = trim(line);
    // Only a '#' at the start of the trimmed line marks a comment; one after a value stays part of
    // that value.
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      recipes.push_back({line.substr(1, line.size() - 2), {}});
      continue;
    }
    const auto eq = line.find('=');
    // A key before the first section has no recipe to belong to, so it is rejected like a line
    // without '='. The split is at the first '=', so a value may contain more of them.
    if (eq == std::string::npos || recipes.empty())
      throw std::runtime_error(path + ":" + std::to_string(number) + ": expected key = value");
    recipes.back().values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return recipes;
}

// Writes the samples through libsndfile, and for Ogg then reopens the finished file to replace its
// serial number.
void write_sound(const std::filesystem::path& path, const tSound& sound, bool ogg) {
  SF_INFO info{};
  info.samplerate = sound.rate;
  info.channels = sound.channels;
  info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
    throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
  if (ogg) {
    double quality = 0.35;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
  }
  // In small blocks: the Vorbis encoder is not meant for one huge block.
  const sf_count_t frames = static_cast<sf_count_t>(sound.samples.size() / sound.channels);
  sf_count_t written = 0;
  while (written < frames) {
    // The last block takes what is left: 10000 frames go out as 4096, 4096 and 1808. Counts are in
    // frames, so the offset into the interleaved samples is multiplied by the channel count.
    const sf_count_t block = std::min<sf_count_t>(4096, frames - written);
    const sf_count_t got =
        sf_writef_float(file, sound.samples.data() + written * sound.channels, block);
    if (got != block) break;
    written += got;
  }
  // Closed before the length check so that a short write also releases the handle, and before
  // set_ogg_serial because closing flushes the final pages it has to read.
  sf_close(file);
  if (written != frames) throw std::runtime_error("short write to " + path.string());
  // Only the file name feeds the serial, so writing to another output folder gives the same bytes.
  if (ogg) set_ogg_serial(path, ogg_serial_for(path.filename().string()));
}

}  // namespace
}  // namespace soundgen

int main(int argc, char** argv) {
  using namespace soundgen;
  if (argc < 3) {
    std::cerr << "usage: soundgen <recipes.ini> <media/sfx folder> [<stamp file>]\n";
    return 2;
  }
  const std::filesystem::path out_dir = argv[2];
  std::vector<tRecipe> recipes;
  try {
    recipes = read_recipes(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "soundgen: " << e.what() << '\n';
    return 1;
  }

  // Shared by the workers: each next++ hands out an index exactly once, so no recipe is made twice
  // and a worker stops when its index passes the end. The recipes themselves are only read while
  // the threads run.
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex report;
  auto work = [&] {
    for (std::size_t i = next++; i < recipes.size(); i = next++) {
      const tRecipe& r = recipes[i];
      try {
        const std::filesystem::path folder = out_dir / r.text("folder", "game");
        std::filesystem::create_directories(folder);
        std::string lower = r.file;
        // The lower-case copy serves only the extension test; the file keeps its exact name. The
        // cast is needed because std::tolower is undefined for negative values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool ogg = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".ogg") == 0;
        write_sound(folder / r.file, synthesise(r), ogg);
      } catch (const std::exception& e) {
        // Keeps messages from different workers from mixing. A failed recipe does not stop the
        // others; it only turns the exit code to 1 at the end.
        std::lock_guard<std::mutex> lock(report);
        std::cerr << "soundgen: " << r.file << ": " << e.what() << '\n';
        failed = true;
      }
    }
  };
  // hardware_concurrency may return 0 when the count is unknown, which still gives one worker; 16
  // cores give 8.
  const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  // Returns before the stamp file is written, so the stamp is updated only by a run in which each
  // recipe succeeded.
  if (failed) return 1;
  if (argc > 3) std::ofstream(argv[3]) << recipes.size() << " sounds\n";
  std::cout << "soundgen: " << recipes.size() << " sounds written to " << out_dir.string() << '\n';
  return 0;
}
