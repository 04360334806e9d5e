/*
 * Loads animation tracks on first request and keeps them by name, so that later requests get the
 * same object. get_track looks in the cache, falls back on load, and load takes a new track from
 * load_track, which the file variant answers from a folder. A failed load is not stored, so the
 * next request tries again.
 */
#include "qomgal/AnimationRepository.h"

#include "qomgal/AnimationTrack.h"
#include "qomgal/AnimationTrackSerializer.h"

#include <fstream>

namespace qomgal {

AnimationRepository::AnimationRepository() = default;
AnimationRepository::~AnimationRepository() = default;

bool AnimationRepository::load(const std::string& name) {
  if (tracks_.count(name)) return true;
  std::unique_ptr<AnimationTrack> track = load_track(name);
  if (!track) return false;
  tracks_.emplace(name, std::move(track));
  return true;
}

AnimationTrack* AnimationRepository::get_track(const std::string& name) {
  auto it = tracks_.find(name);
  if (it != tracks_.end()) return it->second.get();
  if (!load(name)) return nullptr;
  return tracks_.find(name)->second.get();
}

FileAnimationRepository::FileAnimationRepository(std::string folder) : folder_(std::move(folder)) {}

std::unique_ptr<AnimationTrack> FileAnimationRepository::load_track(const std::string& name) {
  // Names come from data and streams: only plain file names inside the folder.
  if (name.empty() || name[0] == '.' ||
      name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    return nullptr;
  // Binary mode keeps the bytes as they are. An absent file gives null here, while malformed
  // content leaves the serializer as an exception.
  std::ifstream in(folder_ + "/" + name + ".qani", std::ios::binary);
  if (!in) return nullptr;
  return AnimationTrackSerializer::read(in);
}

}  // namespace qomgal
