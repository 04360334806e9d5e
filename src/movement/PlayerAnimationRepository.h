#pragma once
// The players' clip repository: "QANI" clips read from "data/motion/" on
// first use and kept while anybody holds the repository. One instance at a
// time: acquire creates it on first use and counts holders, release deletes
// it with the last one.

#include <qomgal/AnimationRepository.h>

#include <string>

namespace ov {

class PlayerAnimationRepository : public qomgal::AnimationRepository {
 public:
  static PlayerAnimationRepository& acquire();
  static void release();
  // Holders of the current instance (0: none exists).
  static int holders();

  // "data/motion/" + name + ".qani": none when the file does not open or the
  // name would leave the folder; a damaged file raises (the animation
  // library's reader).
  std::unique_ptr<qomgal::AnimationTrack> load_animation(const std::string& name);
  std::unique_ptr<qomgal::AnimationTrack> load_track(const std::string& name) override;

 private:
  PlayerAnimationRepository() = default;
};

}  // namespace ov
