#pragma once
// Helpers of the movement tests: OgreMain without a render system with the
// staged player skeleton, the staged parametrics loaded once through the
// game's loader, and the bodies' forward kinematics at the reference scale.

#include "movement/MovementParametrics.h"

#include <qomgal/AnimationTrack.h>
#include <qomgal/BoneTable.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

// The body scale the content is made for (the team data's default).
constexpr float REFERENCE_SCALE = 0.85f;

// OgreMain and the resource group "player" of the staged skeleton; made on
// first use and kept for the test run.
void ensure_ogre();
// The staged "data/movement-parametrics.xml", loaded once.
const ov::movement::tMovementParametrics& staged_parametrics();
// The staged skeleton's bone table (rig units).
const qomgal::tBoneTable& player_bone_table();

// Every clip the staged parametrics name (locomotion, idles, throws, saves,
// fixed names, free throws, holds on both sides, catches, blocks), each once,
// sorted by name.
std::vector<const qomgal::AnimationTrack*> staged_clips();

// A bone's point (rig units in the bone's frame) at the reference scale, in
// the clip-start frame: the game's forward kinematics scaled about the root.
Ogre::Vector3 scaled_point(const qomgal::tPose& pose, int handle,
                           const Ogre::Vector3& local = Ogre::Vector3::ZERO);

// Heel, toe pad and toe tip of a foot (its ankle bone's handle) at the
// reference scale, from the staged skeleton's binding.
std::array<Ogre::Vector3, 3> sole_points(const qomgal::tPose& pose, int ankle);

// A parametrics file with every section (empty unless given) written into
// the test's temporary folder; returns its path.
std::string write_parametrics(const std::string& name, const std::string& sections);

// In-memory clip of `frames` frames at 30 fps with point annotations
// (type, time).
std::unique_ptr<qomgal::AnimationTrack> make_clip(
    const std::string& name, std::size_t frames,
    const std::vector<std::pair<int, float>>& annotations = {});

}  // namespace vtest
