#pragma once
// Deflects the free ball off the players' bodies: every tick while nobody
// holds the ball, each player on court (in the order the players were
// created) whose body is near the ball's way is posed and placed, the ball
// is swept along its whole way of the tick against the body's triangles,
// and the first touch on the way reflects the ball, keeps 20 % to 40 % of
// its speed and makes the player its last toucher. The bodies near the ball
// when the tick begins are framed as they stand then, so that the sweep
// follows each part from there to where it stands at the tick's end: an
// arm or a leg that moves onto the ball's way meets it, and a part moving
// out of the body sends the ball off at least at its own speed. The body is
// the game's PlayerCollision; a game without one gets it loaded when this
// model is created.

#include "engine/Model.h"
#include "movement/BoneSelection.h"
#include "player/PlayerCollision.h"

#include <OgreVector.h>

#include <vector>

namespace ov {

class BallModel;
class BasicGame;
class PlayerModel;

class PlayerBallCollisionModel : public Model {
  QAPF_TYPE_RECORD(PlayerBallCollisionModel, Model)
 public:
  // Coarse test: players whose axis (0.5 m to 1.5 m above the floor) comes
  // closer than this to the ball's line of flight are tested in detail.
  static constexpr float NEAR_DISTANCE = 2.0f;
  // No part of a body lies farther than this from his feet across the floor
  // (m; a tall keeper's hand stretched out sideways at the top of a dive).
  static constexpr float BODY_REACH = 3.0f;
  // How far off the body a deflected ball is put.
  static constexpr float CLEARANCE = 0.005f;
  // A ball already against a body that moves less than RESTING_WAY across
  // the floor in a tick (1 m/s) and less than FALLING_WAY in all (4 m/s)
  // lies, rolls or falls along it: it slides along the body, it does not
  // bounce.
  static constexpr float RESTING_WAY = 1.0f / 30.0f;
  static constexpr float FALLING_WAY = 4.0f / 30.0f;

  // Loads the game's body when it has none yet (raising as PlayerCollision
  // does when the mesh is missing or broken).
  explicit PlayerBallCollisionModel(qapf::Environment* game);

  // Frames the bodies the ball may reach in this tick as they stand before
  // they move.
  void begin_tick() override;
  void update(float dt) override;

  // Within this distance (m, on the floor) of his thrower a ball that moves
  // away from him has just left his hand.
  static constexpr float LEAVING_REACH = 1.5f;
  // Metres from a catcher's ball hand within which his body lets the ball
  // come to his hands while his catch clip plays.
  static constexpr float TAKING_REACH = 0.375f;
  // Whether the ball, within LEAVING_REACH of the player, moves away from him.
  static bool is_leaving(const Ogre::Vector3& player, BallModel& ball);
  // Whether the ball lies within LEAVING_REACH of the player, across the floor.
  static bool is_near_hand(const Ogre::Vector3& player, BallModel& ball);
  // The thrower's body lets the ball he has just thrown go: while it leaves
  // him, and while it crosses in front of him on its way out (a pass across
  // the body) before anything else has touched it.
  static bool lets_go(PlayerModel& player, BallModel& ball);

  // The contact test of one player against the ball; true when the ball
  // was deflected. The ball's last thrower is not tested while it leaves him.
  bool test_player(PlayerModel& player, BallModel& ball, PlayerCollision& body);

  // Where the ball's way this tick first meets a body: the share of the way
  // at the touch, the ball's centre there, and the contact's normal and
  // depth.
  struct tProbe {
    float time = 0.0f;
    Ogre::Vector3 at = Ogre::Vector3::ZERO;
    Ogre::Vector3 normal = Ogre::Vector3::ZERO;
    float depth = 0.0f;
    bool resting = false;  // a slow or leaving ball already against the body
    // How fast the touched part moved (m/s).
    Ogre::Vector3 part_velocity = Ogre::Vector3::ZERO;
  };
  // The test without its answer; true when the way meets the body.
  bool probe_player(PlayerModel& player, BallModel& ball, PlayerCollision& body, tProbe& probe);
  // Turns the ball back off the body found by the probe.
  void deflect(PlayerModel& player, BallModel& ball, const tProbe& probe);
  // The coarse test: the player's axis comes near the ball's line of flight
  // (from its previous position, 200 m along its last move).
  static bool is_near_flight(PlayerModel& player, BallModel& ball);

  // Closest approach of the segments [a0, a1] and [b0, b1]; a degenerate
  // segment counts as its point.
  static float segment_distance(const Ogre::Vector3& a0, const Ogre::Vector3& a1,
                                const Ogre::Vector3& b0, const Ogre::Vector3& b1);

 private:
  struct tFramed;
  // The ball's way this tick, the same for every player tested.
  struct tWay {
    Ogre::Vector3 from = Ogre::Vector3::ZERO;  // the previous position
    Ogre::Vector3 way = Ogre::Vector3::ZERO;   // from there to the position
    float length = 0.0f;
    Ogre::Vector3 flight_end = Ogre::Vector3::ZERO;  // 200 m along the way
  };
  // False when the way's length is not a number.
  static bool way_of(BallModel& ball, tWay& way);
  static bool is_near_flight(PlayerModel& player, const tWay& way);
  bool probe_way(PlayerModel& player, BallModel& ball, PlayerCollision& body, const tWay& way,
                 tFramed* framed, tProbe& probe);

  // The game's players in model order, found again when the model list
  // changes.
  const std::vector<PlayerModel*>& players_of(BasicGame& game);

  std::vector<int> models_seen_;  // instance ids, in model order
  std::vector<PlayerModel*> players_;
  // Per player (as players_): his body's frames as the tick began, and
  // those of his last placement with what it was placed from (his pose's
  // revision, place, facing and scale), which serve the next tick's start
  // while his body has not moved since.
  struct tFramed {
    PlayerCollision::tBoneFrames frames[2];
    bool started = false;  // frames[start] is the start of tick start_tick
    int start = 0;
    std::uint32_t start_tick = 0;
    bool placed = false;  // frames[last] is his last placement's
    int last = 0;
    std::uint32_t revision = 0;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    float scale = 0.0f;
    float reach = 0.0f;
    // The frames that start this tick, if any.
    const PlayerCollision::tBoneFrames* start_of(std::uint32_t tick) const {
      return started && start_tick == tick ? &frames[start] : nullptr;
    }
  };
  std::vector<tFramed> framed_;
  // The player's pose as far as his body needs it: for an animated body
  // the bones the collision body poses alone are sampled.
  const qomgal::tPose& body_pose(PlayerModel& player, const PlayerCollision& body);
  qomgal::tPose sampled_;
  movement::tBoneSelection body_bones_;

  // The player's slot, or none.
  tFramed* framed_of(const PlayerModel& player);
  // His body stands as at his last placement.
  static bool unmoved_since_placed(PlayerModel& player, const tFramed& framed, float scale);
};

// Creates the model and adds it to the game.
qapf::SmartPtr<PlayerBallCollisionModel> create_player_ball_collision_model(
    qapf::Environment* game);

}  // namespace ov
