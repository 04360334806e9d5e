#pragma once
// The geometry of the keeper's save decision: whether a flying ball will
// cross the goal line inside the goal mouth soon enough, and where it meets
// the plane the keeper stands in, as a direction for his block clips.

#include <OgreVector.h>

#include <optional>

namespace ov::ai {

// The ball's flight towards the goal line of a goal.
struct tShotOnGoal {
  Ogre::Vector3 ball = Ogre::Vector3::ZERO;
  Ogre::Vector3 target = Ogre::Vector3::ZERO;  // where the flight is aimed
  Ogre::Vector3 velocity = Ogre::Vector3::ZERO;
  Ogre::Vector3 goal = Ogre::Vector3::ZERO;  // centre of the goal line on the floor
};

// Goal-mouth limits and the time window of a save.
constexpr float GOAL_HALF_WIDTH = 2.0f;    // metres beside the centre
constexpr float GOAL_HEIGHT_LIMIT = 2.5f;  // metres, exclusive
constexpr float SAVE_WINDOW = 0.6f;        // seconds
constexpr float GOAL_LINE_Z = 20.0f;

// Seconds until the ball crosses the goal line inside the goal mouth, or
// none when it misses the mouth, flies away or arrives later than the save
// window.
std::optional<float> time_to_goal_line(const tShotOnGoal& shot);

// The frame his save clips are chosen in: the goal's sector units (a
// sector is 1 m across and 0.667 m high, a third of the goal's 3 m x 2 m)
// of a body of the reference scale, around the point 1 m above his feet.
// The clips' directions are measured so, at that scale; a body of another
// scale plays them grown or shrunk about his feet, and so is his frame.
constexpr float SAVE_REFERENCE_SCALE = 0.85f;
constexpr float SAVE_CENTRE_HEIGHT = 1.0f;    // metres
constexpr float SAVE_SECTOR_WIDTH = 1.0f;     // metres
constexpr float SAVE_SECTOR_HEIGHT = 0.667f;  // metres

// A point of the keeper's plane, `across` metres to his left and `up` metres
// above his feet, in the save frame of a body of scale `scale`.
Ogre::Vector2 save_frame_point(float across, float up, float scale);

// Where the flight line meets the plane through the keeper facing `facing`
// (horizontal), as a unit direction in the save frame of his body scale:
// x towards his left, y up, in sector units. None when the line runs parallel to the plane
// or the hit point is the frame's centre. `distance` gets the way from his
// feet to the hit point.
std::optional<Ogre::Vector2> block_direction(const tShotOnGoal& shot, const Ogre::Vector3& keeper,
                                             const Ogre::Vector3& facing, float scale,
                                             float* distance);

// Seconds the keeper needs from the shot's release until his save starts,
// against a shot at REFERENCE_SHOT_SPEED: a keeper of reaction 0 takes
// SLOWEST_REACTION, one of 100 FASTEST_REACTION. Keepers differ little:
// how many shots a keeper saves comes from the chances he faces.
constexpr float SLOWEST_REACTION = 0.32f;
constexpr float FASTEST_REACTION = 0.24f;
float keeper_reaction_time(int reaction_skill);

// A shot's speed the reaction times are measured against (m/s), about
// that of a back-court shot at the top level.
constexpr float REFERENCE_SHOT_SPEED = 23.0f;
// The reaction time against a shot at `ball_speed`: a harder throw comes
// with a longer swing, which the keeper reads, so his reaction shrinks in
// the same measure (a ball slower than 1 m/s counts as 1 m/s).
float reaction_to_shot(float reaction_time, float ball_speed);

// Seconds since the ball left the thrower standing at `thrower`, from the
// way it has flown across the floor at its speed across the floor; a large
// number when the ball does not move across the floor.
float seconds_since_release(const Ogre::Vector3& ball, const Ogre::Vector3& velocity,
                            const Ogre::Vector3& thrower);

}  // namespace ov::ai
