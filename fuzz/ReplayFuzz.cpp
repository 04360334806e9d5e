// libFuzzer target of the replay reader: any bytes are read as a replay
// stream ("RSRS"); what reads is written back (the same bytes) and played on
// the replay scene from its first tick and after a seek, which restores its
// snapshots and dispatches its commands. Refusals are the reader's clear
// errors; a crash, a hang or undefined behaviour is a finding. Seed corpus:
// recorded scenes (corpus/fuzz_replay/).

#include "ReplayScene.h"

#include "engine/StoredReplay.h"

#include <OgreException.h>
#include <qapf/Environment.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

scene::ReplayGame& game() {
  // One game for every input: a playback always returns to its live state.
  static qapf::SmartPtr<scene::ReplayGame> instance(new scene::ReplayGame(5, 2));
  return *instance;
}

// A broken property is a finding: abort, so that libFuzzer keeps the input.
void check(bool property, const char* what) {
  if (property) return;
  std::fprintf(stderr, "fuzz_replay: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    // The court layout of the scene lives in the staged game folder:
    // VELMORA_STAGE_DIR, else <build>/stage beside <build>/fuzz/.
    std::error_code error;
    const char* stage = std::getenv("VELMORA_STAGE_DIR");
    const std::filesystem::path folder =
        stage ? std::filesystem::path(stage)
              : std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() /
                    "stage";
    std::filesystem::current_path(folder, error);
    scene::register_replay_scene_classes();
    return true;
  }();
  (void)ready;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qapf::SmartPtr<ov::StoredReplay> replay(new ov::StoredReplay());
  try {
    replay->read_bytes(bytes);
  } catch (const Ogre::Exception&) {
    check(replay->get_command_count() == 0 && !replay->has_snapshots(),
          "a refused stream changed the replay");
    return 0;
  }
  // What reads writes a stream that reads back to the same stream.
  const std::string written = replay->write_bytes();
  ov::StoredReplay again;
  again.read_bytes(written);
  check(again.write_bytes() == written, "a written replay does not read back the same");

  scene::ReplayGame& g = game();
  const auto [first, last] = replay->get_tick_range();
  const std::uint32_t live = g.get_tick();
  // A failed check of a snapshot (a damaged stream that still reads) ends
  // the playback there, as for a replay file named on the command line.
  int failed_checks = 0;
  g.set_check_failure([&failed_checks](std::uint32_t) { ++failed_checks; });
  for (const std::uint32_t target : {first, first + (last - first) / 2}) {
    try {
      g.start_playback(replay, target, last);
      // Up to the end tick, not through it: the update there would return
      // to live and run a live tick.
      for (int i = 0; i < 40 && g.is_replaying() && g.get_tick() < last; ++i) {
        const int before = failed_checks;
        g.update(0.0f);
        if (failed_checks != before)
          check(!g.is_replaying() && g.get_tick() == live, "a failed check left the playback on");
      }
    } catch (const Ogre::Exception&) {
    } catch (const qapf::EnvironmentException&) {
    }
  }
  g.set_check_failure(nullptr);
  g.return_to_live();
  check(g.get_tick() == live && !g.is_replaying(), "the live game was not restored");
  return 0;
}
