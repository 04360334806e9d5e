#pragma once
// Shared pieces of the player and team tests: the two-team scene, a body
// motion the tests steer by hand, and script calls installed for one test.

#include "LogCapture.h"
#include "ScriptCalls.h"
#include "TeamScene.h"
#include "engine/SoundGroupNotify.h"
#include "player/PlayerMotion.h"

#include <OgreVector.h>

#include <qapf/GenericView.h>
#include <qomgal/Pose.h>

#include <string>
#include <utility>
#include <vector>

namespace ov {
class PlayerCollision;
class PlayerModel;
}  // namespace ov

namespace vtest {

using scene::FakeTeamMatch;
using scene::TeamGame;
using scene::tTeamGameSetup;

// A body whose velocity, move vector, events and heading the test sets.
class ManualMotion : public ov::IPlayerMotion {
 public:
  void advance(float) override {}
  Ogre::Vector2 get_floor_velocity() const override { return velocity; }
  Ogre::Vector2 get_move_vector() const override { return move_vector; }
  float get_speed_factor() const override { return speed_factor; }
  void set_speed_factor(float f) override { speed_factor = f; }
  void set_look_direction(const Ogre::Vector2& d) override {
    if (d.squaredLength() > 0.0f) look = d;
  }
  float get_look_angle() const override { return look_angle; }
  float get_heading_angle() const override { return heading; }
  bool get_catch_mark() const override { return catch_mark; }
  bool has_event(int event) const override { return (events & (1u << event)) != 0; }
  const qomgal::tPose& get_pose() const override { return pose; }
  void move_to(const qomgal::tTransform&, int, bool) override { idle = false; }
  void halt(int) override { idle = true; }
  bool is_idle() const override { return idle; }
  float get_angle_to_point(const Ogre::Vector2&) const override { return 0.0f; }

  void set_event(int event, bool on) {
    if (on)
      events |= 1u << event;
    else
      events &= ~(1u << event);
  }

  Ogre::Vector2 velocity = Ogre::Vector2::ZERO;
  Ogre::Vector2 move_vector = Ogre::Vector2::ZERO;
  Ogre::Vector2 look = Ogre::Vector2::ZERO;
  float speed_factor = 1.0f;
  float look_angle = 0.0f;
  float heading = 0.0f;
  bool catch_mark = false;
  bool idle = true;
  unsigned events = 0;
  qomgal::tPose pose;
};

// Gives the player a ManualMotion and returns it.
inline ManualMotion& manual_motion(ov::PlayerModel& player) {
  auto motion = std::make_unique<ManualMotion>();
  ManualMotion& handle = *motion;
  player.set_motion(std::move(motion));
  return handle;
}

// Gives the player plain actions (they run until stopped), so that a test
// of the executor or the player sees no action's own behaviour.
inline void plain_actions(ov::PlayerModel& player) {
  for (int id = 1; id <= ov::action::ACTION_TYPE_COUNT; ++id)
    player.set_action(
        std::make_unique<ov::action::Action>(static_cast<ov::action::eActionType>(id), &player));
}

// Keeps every notification record its model sends (by value of the kinds
// the tests look at).
class RecordingView : public qapf::GenericView {
 public:
  explicit RecordingView(qapf::SmartPtr<qapf::GenericModel> model)
      : GenericView(std::move(model)) {}
  void notify(qapf::tNotifyViewParameter* parameter) override {
    if (auto* p = dynamic_cast<ov::PlayerModel::tNotifyParameter*>(parameter))
      player.push_back({p->kind, p->value});
    if (auto* s = dynamic_cast<ov::tSoundGroupNotifyParameter*>(parameter)) sounds.push_back(*s);
    if (auto* m = dynamic_cast<ov::tTeamMemberNotifyParameter*>(parameter))
      member_states.push_back(m->new_team_state);
    if (auto* t = dynamic_cast<ov::tTeamModelViewParameter*>(parameter))
      team_states.push_back(t->new_team_state);
    ++count;
  }
  std::vector<std::pair<int, int>> player;  // kind, value
  std::vector<ov::tSoundGroupNotifyParameter> sounds;
  std::vector<int> member_states;
  std::vector<int> team_states;
  int count = 0;
};

// The staged game folder, with OgreMain ready for the players' collision
// bodies.
void start_bodies();
// The nearest the ball's centre comes to the player's body as posed now
// along the way from `from` to `to` (looked at every 2 mm), the body placed
// in `body` for the test. A ball whose way comes nearer than its radius
// crosses the body.
float nearest_to_body(ov::PlayerCollision& body, ov::PlayerModel& player, const Ogre::Vector3& from,
                      const Ogre::Vector3& to);
// The staged motion data for animated players (loaded once, with OgreMain).
const ov::movement::tMovementParametrics& animated_bodies();

}  // namespace vtest
