// meshgen: generates the game's meshes, skeletons, textures and the data
// files that go with them, from the readable sources in content/models/.
//
//   meshgen <content/models> <teams.txt> <player skeleton source> <stage> <stamp>
//
// The player skeleton is read from the stage (the rig generator writes it);
// its source gives the body scale the rig is written at.
#include "Config.h"
#include "Generators.h"
#include "MeshBuilder.h"
#include "Stage.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>
#include <tinyxml.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

float rig_scale(const std::string& skeleton_source) {
  TiXmlDocument doc(skeleton_source.c_str());
  if (!doc.LoadFile() || !doc.RootElement())
    throw std::runtime_error("cannot read " + skeleton_source);
  // The query leaves this value alone when the attribute is missing, so a source without a scale
  // counts as 1.
  double scale = 1.0;
  doc.RootElement()->QueryDoubleAttribute("scale", &scale);
  return static_cast<float>(scale);
}

}  // namespace

// Runs all generators in one pass inside a single try block. Wrong arguments end with status 2 and
// an exception with 1, after the same teardown as a good run.
int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr
        << "usage: meshgen <content/models> <teams.txt> <player skeleton source> <stage> <stamp>\n";
    return 2;
  }
  const std::string models = argv[1], teams = argv[2], rig_source = argv[3], root_dir = argv[4],
                    stamp = argv[5];
  const auto start = std::chrono::steady_clock::now();
  // The log manager must exist before Root, which would otherwise create its own with a log file;
  // the last argument below turns file output off.
  Ogre::LogManager log;
  log.createLog("", true, false, true);
  // Both are declared outside the try block so that they outlive the resources made in it and can
  // be released in a fixed order at the end.
  std::unique_ptr<Ogre::Root> root;
  std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
  int status = 0;
  try {
    root = std::make_unique<Ogre::Root>("", "", "");
    buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup(meshgen::GROUP);
    meshgen::Stage stage(root_dir);
    meshgen::tReport report;

    const meshgen::Config court(models + "/court.ini"), arena(models + "/arena.ini");
    const meshgen::Config props(models + "/props.ini"), body(models + "/body.ini");
    const meshgen::Config kits(models + "/kits.ini");
    meshgen::make_arena(court, arena, stage, report);
    meshgen::make_common(stage);
    meshgen::make_ball(props, stage, report);
    meshgen::make_fans(props, stage, report);
    meshgen::make_podium(props, stage, report);

    // The player skeleton as the rig generator wrote it.
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("player.skeleton", meshgen::GROUP, true);
    {
      std::ifstream in(root_dir + "/media/skel_info/player.skeleton", std::ios::binary);
      if (!in) throw std::runtime_error("no player.skeleton in the stage: generate the rig first");
      // The stream must not delete the file object when it closes, because that object is a local
      // of this block; hence the false.
      Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&in, false));
      Ogre::SkeletonSerializer().importSkeleton(stream, skeleton.get());
    }
    meshgen::make_players(body, kits, meshgen::read_team_codes(teams), *skeleton,
                          rig_scale(rig_source), stage, report);
    meshgen::release_manual(skeleton);
    // Drops the last reference held here while Root and its managers still exist.
    skeleton.reset();

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ostringstream summary;
    summary << "meshgen: " << report.triangles.size() << " meshes, " << stage.textures_written()
            << " textures at 4 qualities in " << seconds << " s\n";
    for (const auto& [name, tris] : report.triangles)
      summary << "  " << name << ": " << tris << " triangles\n";
    std::cout << summary.str();
    stage.text("data/meshgen-report.txt", summary.str());
    // Written last, so a run that throws earlier leaves the stamp as it was and can't pass for a
    // finished one.
    std::ofstream(stamp) << "done\n";
  } catch (const std::exception& e) {
    std::cerr << "meshgen: " << e.what() << "\n";
    status = 1;
  }
  // Root goes first: shutting it down frees meshes whose hardware buffers belong to the buffer
  // manager, which must still be there.
  root.reset();
  buffers.reset();
  return status;
}
