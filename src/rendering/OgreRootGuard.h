#pragma once
// OGRE's start-up and shut-down. The application and the 3D renderer each
// hold a guard; whichever is built first creates the root (with the render
// system, the image codec, the overlay system and every resource location)
// and only that guard tears it down again. The sound manager is the
// application's (it needs the root: made after it, gone before it).

#include <string>
#include <vector>

namespace Ogre {
class OverlaySystem;
}

namespace ov {

// One resource location of the start-up, in the order they are added.
struct tResourceLocation {
  std::string location;
  std::string type;   // "Zip" or "FileSystem"
  std::string group;  // OGRE's default group where the table says so
};

class OgreRootGuard {
 public:
  // Start-up options; the defaults are the game's.
  struct tOptions {
    std::string user_folder;  // where "Ogre.log" and "application.log" go; ends in "/"
    std::string working_dir;  // the last location; empty: the process's
    bool log_to_stderr = false;
  };

  OgreRootGuard();
  explicit OgreRootGuard(const tOptions& options);
  ~OgreRootGuard();
  OgreRootGuard(const OgreRootGuard&) = delete;
  OgreRootGuard& operator=(const OgreRootGuard&) = delete;

  bool owns_root() const { return owns_root_; }

  // The overlay system made with the root (null when no guard made one).
  static Ogre::OverlaySystem* get_overlay_system();

 private:
  void start_up(const tOptions& options);

  bool owns_root_ = false;
};

// Debian's OGRE opens a resource's file only from the resource's own group.
// This listener, installed at start-up, opens a file that its group lacks
// from the first other group that has it (a player material's shirt texture
// in "trikots", a stadium material's texture in "stadium_big").
class CrossGroupFiles;

// Adds the folder, not recursively, to the named resource group.
void add_file_system_location(const std::string& location, const std::string& group);

// The locations of the start-up in table order; `working_dir` is the last
// one's (backslashes turned into slashes), and the sound groups are the
// sound manager's names for its groups 0 to 3.
std::vector<tResourceLocation> startup_resource_locations(const std::string& working_dir);

// "P3010G": the build's version text.
std::string get_version_string();

}  // namespace ov
