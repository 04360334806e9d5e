// rig: builds the player rig's content from its readable sources.
//
//   rig all <skeleton.xml> <recipe folder> <stage folder>
//       the skeleton, the collision body, every clip of the recipes,
//       data/movement-parametrics.xml and data/motion-report.txt
//   rig body <skeleton.xml> <out.skeleton> <out.mesh>
//       the skeleton and the collision body skinned to it
//   rig clip <skeleton.xml> <clip.xml> <out.qani>
//       one motion clip; its name must be the file's stem

#include "ClipBuilder.h"
#include "CollisionBody.h"
#include "Generator.h"
#include "RigDescription.h"
#include "SkeletonBuilder.h"

#include <qomgal/AnimationTrackWriter.h>

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMeshSerializer.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSkeletonSerializer.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

namespace {

const char* const GROUP = "rig";

// OgreMain without a render system: managers, serializers and software buffers.
struct tHeadlessOgre {
  Ogre::LogManager log;
  std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;  // outlives the meshes of root
  std::unique_ptr<Ogre::Root> root;

  tHeadlessOgre() {
    log.createLog("", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup(GROUP);
  }

  ~tHeadlessOgre() {
    root.reset();
    buffers.reset();
  }
};

void make_parent(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
}

int build_body(const std::string& source, const std::string& skeleton_out,
               const std::string& mesh_out) {
  const rig::tRigDescription desc = rig::to_rig_units(rig::load_rig_description(source));
  tHeadlessOgre ogre;
  Ogre::SkeletonPtr skeleton = rig::build_skeleton(desc, GROUP);
  Ogre::MeshPtr mesh =
      rig::build_collision_mesh(desc, std::filesystem::path(mesh_out).filename().string(), GROUP);
  make_parent(skeleton_out);
  make_parent(mesh_out);
  Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), skeleton_out);
  Ogre::MeshSerializer().exportMesh(mesh.get(), mesh_out);
  std::cout << "rig: " << skeleton_out << " (" << desc.bones.size() << " bones), " << mesh_out
            << " (" << mesh->getSubMesh(0)->vertexData->vertexCount << " vertices, "
            << mesh->getSubMesh(0)->indexData->indexCount / 3 << " triangles)\n";
  // A manual mesh that was never loaded is not unloaded by its manager, so
  // its sub-meshes would outlive it: free them here.
  while (mesh->getNumSubMeshes() > 0) mesh->destroySubMesh(0);
  return 0;
}

int build_clip(const std::string& skeleton_source, const std::string& source,
               const std::string& out) {
  const rig::tRigDescription desc = rig::load_rig_description(skeleton_source);
  const rig::tClipDescription clip = rig::load_clip_description(source, desc);
  if (clip.name != std::filesystem::path(source).stem().string())
    throw std::runtime_error(source + ": the clip's name \"" + clip.name +
                             "\" must be the file's stem");
  const auto track = rig::build_clip(clip);
  make_parent(out);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot write " + out);
  qomgal::AnimationTrackWriter::write(*track, file);
  file.close();
  if (!file) throw std::runtime_error("cannot write " + out);
  return 0;
}

int build_all(const std::string& skeleton, const std::string& recipes, const std::string& stage) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(recipes))
    if (entry.path().extension() == ".xml") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  if (files.empty()) throw std::runtime_error("no recipes (*.xml) in " + recipes);
  rig::Generator generator(skeleton, files);
  generator.run(stage, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "all" && argc == 5) return build_all(argv[2], argv[3], argv[4]);
    if (command == "body" && argc == 5) return build_body(argv[2], argv[3], argv[4]);
    if (command == "clip" && argc == 5) return build_clip(argv[2], argv[3], argv[4]);
    std::cerr << "usage: rig all <skeleton.xml> <recipe folder> <stage folder>\n"
                 "       rig body <skeleton.xml> <out.skeleton> <out.mesh>\n"
                 "       rig clip <skeleton.xml> <clip.xml> <out.qani>\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "rig: " << e.what() << "\n";
    return 1;
  }
}
