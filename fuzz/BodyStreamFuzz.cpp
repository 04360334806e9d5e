// libFuzzer target of an animated body's stream (a part of every replay
// snapshot of a player): any bytes are read into a body built on the staged
// motion data with its clips at hand. A refusal is the reader's clear error
// (qapf::ArchiveException, or std::runtime_error for a clip or bone of no
// such name) and leaves a body that still moves; a stream that reads writes
// back bytes that read the same, and the body then moves for a second without
// a position that is no number. Seed corpus: streams of bodies running,
// playing special clips and fading back (corpus/fuzz_body_stream/).

#include "FuzzSupport.h"

#include "movement/MovementParametrics.h"
#include "movement/PlayerAnimationRepository.h"
#include "movement/SkeletonAnimatedModel.h"

#include <qapf/Archive.h>
#include <qomgal/Playback.h>

#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

struct tContent {
  Ogre::LogManager log;
  std::unique_ptr<Ogre::Root> root;
  std::unique_ptr<ov::movement::tMovementParametrics> parametrics;
  std::unique_ptr<qomgal::tPlaybackReadContext> context;

  tContent() {
    // The staged game folder: VELMORA_STAGE_DIR, else <build>/stage beside
    // <build>/fuzz/.
    std::error_code error;
    const char* stage = std::getenv("VELMORA_STAGE_DIR");
    const std::filesystem::path folder =
        stage ? std::filesystem::path(stage)
              : std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() /
                    "stage";
    std::filesystem::current_path(folder, error);
    log.createLog("", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation("media/skel_info", "FileSystem",
                                                                   "player");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("player");
    parametrics = ov::movement::load_movement_parametrics();
    context = std::make_unique<qomgal::tPlaybackReadContext>(qomgal::tPlaybackReadContext{
        *parametrics->skeleton, ov::PlayerAnimationRepository::acquire()});
    ov::PlayerAnimationRepository::release();  // the parametrics hold it
  }
};

tContent& content() {
  static tContent instance;
  return instance;
}

qapf::SmartPtr<ov::SkeletonAnimatedModel> body() {
  qapf::SmartPtr<ov::SkeletonAnimatedModel> b(
      new ov::SkeletonAnimatedModel(nullptr, content().parametrics.get()));
  b->set_playback_read_context(content().context.get());
  return b;
}

std::string write(ov::SkeletonAnimatedModel& b) {
  std::stringstream bytes;
  qapf::tArchive out(static_cast<std::ostream&>(bytes));
  b.serialize(out);
  return bytes.str();
}

bool moves_on(ov::SkeletonAnimatedModel& b) {
  for (int i = 0; i < 30; ++i) {
    b.update(1.0f / 30.0f);
    const Ogre::Vector3 p = b.get_position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    b.get_bone_position(10);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto b = body();
  std::stringstream in_bytes(std::string(reinterpret_cast<const char*>(data), size));
  qapf::tArchive in(static_cast<std::istream&>(in_bytes));
  try {
    b->deserialize(in);
  } catch (const qapf::ArchiveException&) {
    return 0;
  } catch (const std::runtime_error&) {
    return 0;
  }
  const std::string written = write(*b);
  auto again = body();
  std::stringstream again_bytes(written);
  qapf::tArchive again_in(static_cast<std::istream&>(again_bytes));
  again->deserialize(again_in);
  VFUZZ_CHECK(write(*again) == written);
  VFUZZ_CHECK(moves_on(*b));
  return 0;
}
