#pragma once
// A headless movement scene shared by the simulation tests and benchmarks:
// fourteen animated bodies on the court in one game, each running, walking,
// sprinting or side-stepping to targets drawn from the game's generator,
// looking where it goes, now and then playing a special clip (a catch that
// slides to its target, a pass, a throw, a block), and read every tick as the
// match rules read them: the events of each body, its feet, the "ball" and
// "OpponentMover" bones of two of them and the whole pose of one.

#include "engine/BasicGame.h"
#include "movement/MovementParametrics.h"
#include "movement/PlayerAnimationRepository.h"
#include "movement/SkeletonAnimatedModel.h"

#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/BoneTable.h>

#include <OgreBone.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace scene {

class MovementScene {
 public:
  static constexpr float TICK = 1.0f / 30.0f;
  // Handles of the leg bones the goal-area rules read.
  static constexpr std::uint16_t FEET[6] = {4, 5, 6, 9, 10, 11};

  // The parametrics (and the clip repository they hold) must outlive the
  // scene.
  MovementScene(const ov::movement::tMovementParametrics& parametrics, unsigned seed,
                int players = 14) {
    game_ = qapf::SmartPtr<ov::BasicGame>(new ov::BasicGame());
    game_->set_seconds_per_tick(TICK);
    game_->initialize({{"seed", std::to_string(seed)}});
    for (const char* name : {"catch_front", "catch_l90", "pass_stand_front", "throw_stand_front",
                             "defender_block_up", "steal_front"}) {
      qomgal::AnimationTrack* track = ov::PlayerAnimationRepository::acquire().get_track(name);
      ov::PlayerAnimationRepository::release();
      if (!track) throw std::runtime_error(std::string("no clip ") + name);
      clips_.push_back(
          std::make_unique<qomgal::AnimationPlaybackResource>(track, parametrics.root_bone));
    }
    for (int i = 0; i < players; ++i) {
      auto body = game_->create_model<ov::SkeletonAnimatedModel>(&parametrics);
      const float x = -9.0f + 18.0f * static_cast<float>(i % 7) / 6.0f;
      const float z = i < 7 ? -6.0f : 6.0f;
      body->set_position(Ogre::Vector3(x, 0, z));
      body->set_heading(Ogre::Degree(i < 7 ? 90.0f : -90.0f));
      bodies_.push_back(body);
    }
    ball_bone_ = bodies_[0]->find_bone_handle("ball");
    opponent_bone_ = bodies_[0]->find_bone_handle("OpponentMover");
    // The first body dribbles, the second guards.
    bodies_[0]->set_locomotion_request(ov::movement::LS_DRIBBLING);
    if (bodies_.size() > 1) {
      ov::movement::PhysicalMover& mover = bodies_[1]->get_motion_controller()->get_mover();
      mover.set_requested_set(ov::movement::LS_GUARD_WALK);
      mover.set_locomotion_set(ov::movement::LS_GUARD_WALK);
    }
  }

  // One tick: new orders for idle bodies, now and then a special clip, the
  // bodies look where they go, the game ticks, the rules read.
  void tick() {
    ov::Model& random = *bodies_[0];
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      ov::SkeletonAnimatedModel& body = *bodies_[i];
      ov::MovementMachine& machine = *body.get_movement_machine();
      if (machine.is_idle()) {
        const qomgal::tTransform target(Ogre::Vector3(random.random_range(-10.0f, 10.0f), 0,
                                                      random.random_range(-19.0f, 19.0f)),
                                        Ogre::Quaternion::IDENTITY);
        if (i == 1)
          machine.guard_walk(target, ov::movement::MLT_GUARD_WALK);
        else
          machine.move_to(target, LOCOMOTION[random.random(0, 2)], false);
      }
      ov::movement::PhysicalMover& mover = body.get_motion_controller()->get_mover();
      if (mover.get_move_vector() != Ogre::Vector2::ZERO && i != 1)
        mover.set_look_direction(mover.get_move_vector());
    }
    if (++ticks_ % 20 == 0) {
      ov::SkeletonAnimatedModel& body =
          *bodies_[random.random(0, static_cast<int>(bodies_.size()) - 1)];
      qomgal::AnimationPlaybackResource* clip =
          clips_[random.random(0, static_cast<int>(clips_.size()) - 1)].get();
      const qomgal::tTransform& root = body.get_motion_controller()->get_root_transform();
      if (clip == clips_[0].get() || clip == clips_[1].get()) {
        const qomgal::tTransform target(
            root.position + Ogre::Vector3(random.random_range(-0.6f, 0.6f), 0,
                                          random.random_range(-0.6f, 0.6f)),
            root.orientation);
        body.get_motion_controller()->request_special_animation(
            ov::movement::tSpecialAnimationRequest(qomgal::tTransform(), target, 0.25f, clip));
      } else {
        body.get_motion_controller()->request_special_animation(
            ov::movement::tSpecialAnimationRequest(qomgal::tTransform(), 0.2f, clip));
      }
    }
    game_->update(TICK);
    read();
  }

  const std::vector<qapf::SmartPtr<ov::SkeletonAnimatedModel>>& get_bodies() const {
    return bodies_;
  }
  ov::BasicGame& get_game() { return *game_; }
  // What the rules read in the last tick.
  const std::vector<std::uint16_t>& get_events() const { return events_; }
  const std::vector<Ogre::Vector3>& get_bones() const { return bones_; }
  const qomgal::tPose& get_full_pose() const { return *full_pose_; }

 private:
  static constexpr std::int32_t LOCOMOTION[3] = {ov::movement::MLT_WALK, ov::movement::MLT_RUN,
                                                 ov::movement::MLT_SPRINT};

  void read() {
    events_.clear();
    bones_.clear();
    for (const auto& body : bodies_) {
      std::uint16_t bits = 0;
      for (std::int32_t e = 0; e <= ov::movement::ANNOUNCE_THROW; ++e)
        if (body->get_motion_controller()->has_event(e))
          bits |= static_cast<std::uint16_t>(1u << e);
      events_.push_back(bits);
      for (std::uint16_t foot : FEET) bones_.push_back(body->get_bone_position(foot));
    }
    bones_.push_back(bodies_[0]->get_bone_position(ball_bone_));
    if (bodies_.size() > 2) bones_.push_back(bodies_[2]->get_bone_position(opponent_bone_));
    // The body whose collision shape is tested near the ball this tick.
    full_pose_ = &bodies_[ticks_ % bodies_.size()]->get_pose();
  }

  qapf::SmartPtr<ov::BasicGame> game_;
  std::vector<qapf::SmartPtr<ov::SkeletonAnimatedModel>> bodies_;
  std::vector<std::unique_ptr<qomgal::AnimationPlaybackResource>> clips_;
  std::uint16_t ball_bone_ = 0;
  std::uint16_t opponent_bone_ = 0;
  std::uint32_t ticks_ = 0;
  std::vector<std::uint16_t> events_;
  std::vector<Ogre::Vector3> bones_;
  const qomgal::tPose* full_pose_ = nullptr;
};

}  // namespace scene
