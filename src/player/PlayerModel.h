#pragma once
// One player of a running match: holds and releases the ball, carries his
// stamina, match statistics, human-control and display flags, and each tick
// drives, in a fixed order, his look direction, team switch, agent, actions,
// speed, the ball in his hand, automatic ball grabbing and the court bounds.
// The team creates one for every player of its line-up.

#include "ball/BallCollector.h"
#include "ball/BallParties.h"
#include "engine/Separable.h"
#include "player/ActionExecutor.h"
#include "player/LookatInterestManager.h"
#include "player/PlayerAgent.h"
#include "player/PlayerMotion.h"
#include "player/PlayerStatistics.h"
#include "player/TacticalPlayer.h"
#include "player/TeamMember.h"
#include "player/TeamModel.h"

#include <qapf/Notification.h>

#include <OgreAxisAlignedBox.h>
#include <OgreMath.h>

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

class btCapsuleShape;
namespace qapf {
class ClassRegistry;
}
class btCollisionObject;

namespace ov {

namespace db {
class PlayerEntry;
}
namespace movement {
struct tMovementParametrics;
}

class PlayerModel : public BallCollector,
                    public TeamMember,
                    public ActionExecutor,
                    public IBallPlayer,
                    public Separable {
  QAPF_TYPE_RECORD(PlayerModel, BallCollector)
 public:
  // Where the player is: 0 until the team places him, 1 on court, 2 on the bench.
  enum ePresence : int { PRESENCE_NONE = 0, PRESENCE_ON_COURT = 1, PRESENCE_BENCH = 2 };
  // The schema's player tasks.
  enum eTask : int { PT_NONE = 0, PT_FIELD = 1, PT_SUBSTITUTE = 2, PT_RESERVE = 3, PT_KEEPER = 4 };
  // The display state while a (computer-steered) player holds the ball.
  static constexpr int STATE_HOLDS_BALL = 5;

  // Told to the player's views: kind 0 the highlight changed (value 0),
  // kind 1 the display state changed (value the new state).
  struct tNotifyParameter : public qapf::tNotifyViewParameter {
    tNotifyParameter(std::int32_t kind, std::int32_t value) : kind(kind), value(value) {}
    std::int32_t kind;
    std::int32_t value;
  };

  // The player commands (PlayerCommandos.h).
  class BlockCommando;
  class HaltCommando;
  class MoveCommando;
  class PlayAnimationCommando;
  class ThrowCommando;
  class PassBallCommando;
  class GrabBallCommando;
  class DropBallCommando;
  class MarkerCommando;
  class HoldCommando;
  class DekeCommando;
  // Registers the command classes (numbers 889 to 900 after the team's).
  static void register_commands(qapf::ClassRegistry& registry);

  // A player of the team in the record (statistics.team, may be null), with
  // its entry, holding the team's ball; with motion parameters his body is
  // animated (at the entry's scale).
  PlayerModel(qapf::Environment* game, const tPlayerStatistics& statistics,
              const movement::tMovementParametrics* motion_parameters = nullptr);
  // The class registry's: no ball, no team, no entry.
  explicit PlayerModel(qapf::Environment* game);
  ~PlayerModel() override;

  // The ball-collector record (twice, around the collidable flag), the
  // executor, the team member, the agent's owner id, the statistics and the
  // flags.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // What the match depends on beyond that record: the executor's run
  // state, presence, stamina, the control, goal-area and separation flags,
  // the block counts, the glide of a body without clips, the last tactical
  // run's state and the agent's state. A damaged value raises
  // qapf::ArchiveException.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  // The player's tick; off court only the stamina changes.
  void update(float dt) override;
  void begin_tick() override;

  // The entry's body scale.
  float get_scale() const override;
  bool is_field_player() const override { return task_ != PT_KEEPER; }
  void on_got_ball() override;
  void on_lost_ball() override;
  // Collision sub-steps of at most the capsule's radius.
  void set_substep_position(int step, int steps) override;
  int get_substep_count() override;
  // Refused outside the Playing state of the player's match.
  bool start_hold(const tHoldParameter& hold) override;

  // What the ball asks.
  TeamModel* get_team() const override { return get_member_team(); }
  // The tunables of the team's match; the set-up's defaults without a team.
  const tMatchTunables& get_tunables() const;
  bool is_keeper() const override { return task_ == PT_KEEPER; }

  // The tick's player separation.
  bool is_in_separation() const override { return in_separation_; }
  bool is_separation_fixed() const override { return separation_fixed_; }
  Ogre::Vector3 get_separation_position() override { return get_position(); }
  // Moves a body without an animated body there at once (what it took
  // counts as this tick's push). An animated body is not moved: it is
  // pushed in on_separation_contact.
  void set_separation_position(const Ogre::Vector3& p) override;
  // An animated body that is not fixed gets from each contact a push
  // velocity away from the partner, PUSH_RATE m/s for each metre the two
  // stand closer than 1 m, added to its mover's wanted velocity in its
  // update, so that the body takes it up within its acceleration like its
  // own run (a body carried by a clip holds its ground). Its run towards
  // the partner is held to what lets it stop, braking at the mover's
  // limit, within the room left to CORE_DISTANCE (its half of it while the
  // partner runs at it too): bodies running into each other meet there,
  // and only the run that was too fast for that stops harder. A receiver
  // whose catch is under way keeps his own run: neither push nor hold (the
  // partner's push parts them). The player the human steers is not held,
  // and a push adds to his run beyond his top speed instead of cutting it.
  void on_separation_contact(Separable* partner) override;
  // Every body on court meets the others, the keepers and a seven-metre
  // thrower too; the contact moves the body's root at once (the ball in
  // his hand with it) and counts as this tick's collision.
  bool is_in_contact() const override;
  Ogre::Vector3 get_contact_start() override { return get_previous_position(); }
  void set_contact_position(const Ogre::Vector3& p) override;
  void on_body_contact(Separable* partner) override;
  static constexpr float PUSH_RATE = 2.75f;
  static constexpr float CORE_DISTANCE = 0.6f;
  // The way the tick's separation moved a body without an animated body,
  // or the push velocity times the tick handed to an animated one's mover.
  const Ogre::Vector3& get_separation_push() const { return separation_push_; }

  // Flags to their reset values, the body at the origin, a new capsule,
  // full stamina.
  void reset();
  void set_state(int state);
  // Seconds only count when the highlight is switched on.
  void set_highlight(bool on, float seconds);
  void notify_human_control();
  void release_human_control();
  void take_human_control();
  // stamina := max(0, stamina - amount).
  void consume_stamina(float amount);

  // Boxes around the bones of the left (4, 5, 6) and right (9, 10, 11) leg.
  Ogre::AxisAlignedBox get_left_foot_box();
  Ogre::AxisAlignedBox get_right_foot_box();
  // FS_LEFT when z >= 0.
  eFieldSide get_side();
  Ogre::Degree get_angle_to_point(const Ogre::Vector2& point) const;
  // In the team's field-player list.
  bool is_on_field() const;
  // Side 1: in zone 0, side 0: in zone 1; false without a match.
  bool is_in_goal_area(int side);
  // A foot of his on the floor on or inside the goal area he attacks (its
  // line belongs to it): a throw from there is no goal. A foot in the air
  // (a jump taken off outside) is not on the floor.
  bool has_foot_in_attacked_goal_area();
  // How high the lowest bone of a leg may be for its foot to stand on the floor.
  static constexpr float FOOT_ON_FLOOR = 0.2f;
  // which 1: the free-throw zone set, any other: the mirrored set.
  bool is_in_free_throw_zone(int which);
  bool is_beyond_center_line();
  bool may_grab_ball();
  bool may_collect_loose_ball();
  bool holds_ball() const;

  // Steps of update.
  void update_stamina(float dt);
  void update_speed_factor();
  // Hands the tick's push velocity to the mover (to nobody while a clip
  // carries the body).
  void hand_push_to_mover(float dt);
  void check_auto_grab();
  // The look direction to the body, unless the catch mark holds it.
  void give_look_direction(const Ogre::Vector2& direction);

  // The entry, or the schema's default entry for a player without one.
  const db::PlayerEntry& get_entry() const;
  tPlayerStatistics& get_statistics() { return statistics_; }
  const tPlayerStatistics& get_statistics() const { return statistics_; }
  // In the match's list of time penalties (false without a match).
  bool is_serving_time_penalty() const;
  // Neither disqualified nor serving a time penalty.
  bool may_play() const { return !statistics_.disqualification && !is_serving_time_penalty(); }
  IPlayerMotion& get_motion() { return *motion_; }
  const IPlayerMotion& get_motion() const { return *motion_; }
  // Replaces the body's motion (a test's or the animated one).
  void set_motion(std::unique_ptr<IPlayerMotion> motion);
  // The motion data of the animated body; none without one.
  const movement::tMovementParametrics* get_motion_parameters() const { return motion_parameters_; }
  IPlayerAgent& get_agent() { return *agent_; }
  const IPlayerAgent& get_agent() const { return *agent_; }
  // The player as the AI's bindings see him.
  TacticalPlayer& get_tactical() { return tactical_; }
  void set_agent(std::unique_ptr<IPlayerAgent> agent);
  LookatInterestManager& get_look_at() { return look_at_; }
  btCollisionObject* get_capsule() const { return collision_object_.get(); }

  int get_task() const { return task_; }
  void set_task(int task) { task_ = task; }
  int get_state() const { return state_; }
  int get_presence() const { return presence_; }
  void set_presence(int presence) { presence_ = presence; }
  float get_stamina() const { return stamina_; }
  void set_stamina(float stamina) { stamina_ = stamina; }
  bool is_human_controlled() const { return human_controlled_; }
  void set_human_controlled(bool on) { human_controlled_ = on; }
  bool is_agent_enabled() const { return agent_enabled_; }
  void set_agent_enabled(bool on) { agent_enabled_ = on; }
  bool is_controllable() const { return controllable_; }
  void set_controllable(bool on) { controllable_ = on; }
  bool is_highlighted() const { return highlighted_; }
  float get_highlight_time() const { return highlight_time_; }
  bool is_colliding() const { return colliding_; }
  PlayerModel* get_collision_partner() const { return collision_partner_; }
  void set_separation_fixed(bool fixed) { separation_fixed_ = fixed; }
  void set_in_separation(bool on) { in_separation_ = on; }
  bool get_in_goal_area() const { return in_goal_area_; }
  // Set while a block or a keeper's save runs.
  bool is_action_locked() const { return action_lock_; }
  void set_action_lock(bool on) { action_lock_ = on; }
  void set_in_goal_area(bool in) { in_goal_area_ = in; }
  float get_capsule_radius() const { return capsule_radius_; }

 private:
  void create_capsule();
  Ogre::AxisAlignedBox bone_box(std::uint16_t a, std::uint16_t b, std::uint16_t c);

  const movement::tMovementParametrics* motion_parameters_ = nullptr;
  std::unique_ptr<IPlayerMotion> motion_;
  std::unique_ptr<IPlayerAgent> agent_;
  TacticalPlayer tactical_{*this};  // listens to motion_
  std::unique_ptr<btCapsuleShape> capsule_;
  std::unique_ptr<btCollisionObject> collision_object_;
  bool in_goal_area_ = false;
  bool action_lock_ = false;
  float capsule_radius_ = 0.5f;  // metres
  tPlayerStatistics statistics_;
  int task_ = PT_FIELD;
  int state_ = 0;
  bool human_controlled_ = false;
  bool agent_enabled_ = true;
  bool controllable_ = true;
  bool highlighted_ = false;
  float highlight_time_ = 0.0f;  // seconds
  LookatInterestManager look_at_;
  bool colliding_ = false;
  PlayerModel* collision_partner_ = nullptr;
  // The way the separation gave the body this tick (see get_separation_push).
  Ogre::Vector3 separation_push_ = Ogre::Vector3::ZERO;
  // The push velocity the separation gave an animated body this tick, not
  // handed to its mover yet.
  Ogre::Vector2 push_velocity_ = Ogre::Vector2::ZERO;
  // This tick's partners closer than 1 m: the way to each and the distance.
  struct tNearBody {
    Ogre::Vector2 direction = Ogre::Vector2::ZERO;
    float distance = 0.0f;
    float coming = 0.0f;  // the partner's run towards this body (m/s)
  };
  std::array<tNearBody, 4> near_bodies_{};
  std::size_t near_count_ = 0;
  bool separation_fixed_ = false;
  bool in_separation_ = false;
  int presence_ = PRESENCE_NONE;
  float stamina_ = 0.0f;  // units of the entry's stamina value
};

// The player a ball's holder, toucher or a contact's partner is; null when
// it is none. Nearly always it is a PlayerModel itself: a type comparison
// finds it before any cross cast.
template <class M>
auto as_player(M* model)
    -> std::conditional_t<std::is_const_v<M>, const PlayerModel*, PlayerModel*> {
  using P = std::conditional_t<std::is_const_v<M>, const PlayerModel, PlayerModel>;
  if (!model) return nullptr;
  if (typeid(*model) == typeid(PlayerModel)) return static_cast<P*>(model);
  return dynamic_cast<P*>(model);
}

}  // namespace ov
