#pragma once
// Clips by name, loaded on first use through load_track and kept (owned)
// until the repository goes.

#include <map>
#include <memory>
#include <string>

namespace qomgal {

class AnimationTrack;

class AnimationRepository {
 public:
  AnimationRepository();
  virtual ~AnimationRepository();
  AnimationRepository(const AnimationRepository&) = delete;
  AnimationRepository& operator=(const AnimationRepository&) = delete;

  // Loads the clip unless present; false when it cannot be loaded.
  virtual bool load(const std::string& name);
  // The clip, loaded on first use; none when it cannot be loaded (nothing is
  // cached for such a name, so each call tries again).
  AnimationTrack* get_track(const std::string& name);

  // A new track for the name, or none; supplied by the derived repository.
  virtual std::unique_ptr<AnimationTrack> load_track(const std::string& name) = 0;

 private:
  std::map<std::string, std::unique_ptr<AnimationTrack>> tracks_;
};

// Reads clips from files "<folder>/<name>.qani" (folder "data/motion" in the
// game); a file that does not open gives none, a damaged one raises.
class FileAnimationRepository : public AnimationRepository {
 public:
  explicit FileAnimationRepository(std::string folder);

  std::unique_ptr<AnimationTrack> load_track(const std::string& name) override;

 private:
  std::string folder_;
};

}  // namespace qomgal
