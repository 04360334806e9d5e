/*
 * Builds a two-team game for the action tests and lets a test set it up by hand. The constructor
 * ties the match and the game together, then empties the court, so a test first places the players
 * it needs, then hands out the ball, then runs ticks. Placing a player sets his motion controller,
 * his model position and his gaze together. The last two functions measure, in unsigned degrees,
 * how far a body or a throwing clip points away from a target.
 */
#include "ActionTestSupport.h"

#include "ball/BallModel.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"

#include <OgreMath.h>

#include <cmath>

namespace vtest {

namespace {

scene::tTeamGameSetup game_setup(const tActionSceneSetup& setup) {
  player_skeleton();  // OgreMain first
  scene::tTeamGameSetup s;
  s.bodies = setup.bodies;
  s.seed = setup.seed;
  s.visitor_entry = setup.visitor_entry;
  s.motion = &generated_parametrics();
  return s;
}

}  // namespace

ActionScene::ActionScene(const tActionSceneSetup& setup) {
  game = new scene::TeamGame(match, game_setup(setup));
  // The game is built on the match, so this pointer back can only be set now. The match is
  // declared before the game and so outlives it when the scene is destroyed.
  match.game = game.get();
  // Nobody on court yet: the keepers start in goal. The ball is the home
  // team's, so that nobody runs for it unless a test says so.
  // The teams sort their field-player lists in place: keep the first order.
  home_ = game->home->get_field_players();
  visitor_ = game->visitor->get_field_players();
  for (ov::TeamModel* team : {game->home.get(), game->visitor.get()})
    for (ov::PlayerModel* p : team->get_players()) team->take_off_field(*p);
  game->ball->set_ball_owner(game->home.get());
}

ActionScene::~ActionScene() = default;

ov::BallModel& ActionScene::ball() {
  return *game->ball;
}

ov::PlayerModel& ActionScene::home(int index) {
  // The checked at() throws for a bad index; a negative one becomes a huge unsigned number and
  // throws too.
  return *home_.at(static_cast<std::size_t>(index));
}

ov::PlayerModel& ActionScene::visitor(int index) {
  return *visitor_.at(static_cast<std::size_t>(index));
}

ov::PlayerModel& ActionScene::home_keeper() {
  return *game->home->get_keeper();
}

ov::PlayerModel& ActionScene::visitor_keeper() {
  return *game->visitor->get_keeper();
}

void ActionScene::place(ov::PlayerModel& player, float x, float z, float heading) {
  player.get_team()->put_on_field(player);
  ov::movement::MotionController& controller = *player.get_motion_controller();
  const qomgal::tTransform at(Ogre::Vector3(x, 0.0f, z),
                              ov::movement::orientation_of_heading(heading));
  controller.get_mover().set_move_vector(Ogre::Vector2::ZERO);
  controller.get_mover().take_over(at);
  // The pose is applied after the mover has taken over the new root; give_ball() later reads the
  // hand position.
  controller.apply_pose();
  player.set_position(at.position);
  const Ogre::Vector2 d = ov::movement::direction_of_degrees(heading);
  // The gaze point lies 10 m ahead: a keeper at z = -19.4 with heading 90 looks at z = -9.4.
  look_at(player, at.position + Ogre::Vector3(d.x, 0.0f, d.y) * 10.0f);
}

void ActionScene::look_at(ov::PlayerModel& player, const Ogre::Vector3& point) {
  ov::LookatInterestManager& look = player.get_look_at();
  // A lock is released with its own id, whichever action took it, before the new point is set.
  if (look.is_locked()) look.unlock(look.get_lock());
  look.look_at_position(point);
}

void ActionScene::give_ball(ov::PlayerModel& player) {
  ball().set_ball_holder(&player);
  ball().set_ball_owner(player.get_team());
  // Uses the hand where it is now, so place the player first.
  ball().set_position(player.get_ball_hand_position());
}

void ActionScene::run(int ticks) {
  game->run(ticks);
}

bool ActionScene::run_until(const std::function<bool()>& condition, int ticks) {
  for (int i = 0; i < ticks; ++i) {
    if (condition()) return true;
    game->run(1);
  }
  // The condition is tested before each tick and once after the last, so success on the final tick
  // counts.
  return condition();
}

float ActionScene::heading_of(const ov::PlayerModel& player) {
  return player.get_motion_controller()->get_mover().get_heading();
}

float facing_error(const ov::PlayerModel& player, const Ogre::Vector2& point) {
  const qomgal::tTransform& root = player.get_motion_controller()->get_root_transform();
  return std::fabs(ov::movement::angle_to_point(root.position, root.orientation, point));
}

}  // namespace vtest

namespace vtest {

float throw_direction_error(const ov::PlayerModel& player,
                            const ov::movement::ThrowingMotionSpace::AnimationSample& clip,
                            const Ogre::Vector2& point) {
  const qomgal::tTransform& root = player.get_motion_controller()->get_root_transform();
  const float heading = ov::movement::heading_of_orientation(root.orientation);
  const Ogre::Vector2 to = point - Ogre::Vector2(root.position.x, root.position.z);
  // The point's y is the court's z. From the origin, (10, -10) gives -45 degrees; a body heading
  // -90 with a clip angle of 0 is then 45 off.
  const float wanted = Ogre::Radian(std::atan2(to.y, to.x)).valueDegrees();
  // Clip directions count towards the body's right: the court angle grows.
  const float thrown = heading + Ogre::Radian(clip.direction_angle).valueDegrees();
  return std::fabs(ov::movement::wrap_degrees(wanted - thrown));
}

}  // namespace vtest
