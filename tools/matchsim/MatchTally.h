#pragma once
// Counts what a simulated match's status record does not: shots by where
// they were taken, saves, fouls, passive-play whistles, seven-metre awards,
// suspensions and states the match got stuck in. It watches the match once
// per tick from outside and changes nothing.

#include "BodyTally.h"
#include "match/MatchListener.h"

#include <OgreVector.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace ov {
class BallCollector;
class BallModel;
class PlayerCollision;
class MatchModel;
class PlayerModel;
class SevenMeterGame;
class TeamModel;
}  // namespace ov

namespace matchsim {

enum eShotZone : int {
  SZ_BACK_COURT = 0,
  SZ_WING = 1,
  SZ_PIVOT = 2,
  SZ_SEVEN_METRES = 3,
  SZ_FAST_BREAK = 4,
  SZ_COUNT = 5
};

// "back court", "wing", "pivot", "seven metres", "fast break".
const char* get_zone_name(int zone);

struct tTeamTally {
  std::int32_t goals = 0;
  std::array<std::int32_t, SZ_COUNT> shots{};
  std::array<std::int32_t, SZ_COUNT> shot_goals{};  // shots by kind that went in
  std::int32_t saves = 0;                           // by this team's keeper
  std::int32_t fouls = 0;                           // committed by this team
  std::int32_t passive_play = 0;                    // whistled against this team
  std::int32_t seven_metres = 0;                    // awarded to this team
  // This team's seven-metre throws (shoot-out ones too) by how each ended.
  std::int32_t seven_metre_goals = 0;
  std::int32_t seven_metre_saves = 0;
  std::int32_t seven_metre_misses = 0;
  // Goals whose way crossed the defending keeper's body, as he was posed in
  // that tick, without touching him (seven-metre throws among them).
  std::int32_t goals_through_keeper = 0;
  std::int32_t seven_metre_goals_through_keeper = 0;
  std::int32_t suspensions = 0;
  std::int32_t tactical_moves = 0;  // tactical moves the team's AI started
  std::int32_t possessions = 0;     // times the team won the ball in open play
  // Field players on court: metres covered, metres of them faster than
  // 5 m/s, and player-seconds on court.
  double distance = 0.0;
  double fast_distance = 0.0;
  double court_seconds = 0.0;
  // Ticks of open play in which a field player moved further than any
  // runner can (0.4 m, 12 m/s), and the longest such step.
  std::int32_t jumps = 0;
  float longest_jump = 0.0f;
  // Passes released in open play, those released more than 25 degrees off
  // the receiver (the direction the pass leaves in against the line to
  // him), the worst; of them those a catch clip passed on at once.
  std::int32_t passes = 0;
  std::int32_t passes_off = 0;
  std::int32_t catch_passes = 0;
  float worst_pass_angle = 0.0f;
  // Open-play shots by kind taken as the last order of a tactical move.
  std::array<std::int32_t, SZ_COUNT> tactical_shots{};
  // Times a field player stood on one spot with the ball in open play for
  // longer than HOLDER_IDLE_SECONDS.
  std::int32_t idle_holds = 0;
  // Throws released in open play with a foot on the floor in the goal area
  // the thrower attacks (no goal by the rules).
  std::int32_t throws_from_area = 0;
  // Times the team lost the ball other than by a shot, and of them passes
  // in open play that nobody touched before the ball went out.
  std::int32_t turnovers = 0;
  std::int32_t untouched_passes_out = 0;
  // Spells of KEEPER_IDLE_SECONDS or more of open play in which the team's
  // keeper on court stood on one spot, and the longest spell (seconds).
  std::int32_t keeper_idle_spells = 0;
  float keeper_longest_still = 0.0f;
  // Seven-metre goals of the match (the shoot-out's apart) as the tally saw
  // them go in, and as the throwers' own counters have them at the end.
  std::int32_t seven_metre_goals_match = 0;
  std::int32_t seven_metre_counters = 0;
  // Field players with at least FULL_SHIFT_SECONDS on court, those of them
  // who ran more than 4.8 km per full match (their metres over their time on
  // court, scaled to both halves), and the most any player ran so (km).
  std::int32_t long_shift_players = 0;
  std::int32_t players_over_4_8_km = 0;
  float most_km = 0.0f;
  // Looks at the team's set attack (every LOOK_SECONDS of it) and those in
  // which the whole attack stood within the goal area's width (no field
  // player out wide by a side line).
  std::int32_t attack_looks = 0;
  std::int32_t narrow_looks = 0;
  // Field-player ticks of open play measured for acceleration (the change
  // of the body's speed across the floor from one tick to the next), those
  // beyond 4 m/s2 speeding up or 6 m/s2 braking, and the largest (m/s2).
  std::int32_t accel_ticks = 0;
  std::int32_t accel_over = 0;
  float accel_most = 0.0f;
  // The same change of velocity over the last WINDOW_TICKS ticks (1/6 s),
  // outside a collision (no other body pushed him in the window): ticks
  // beyond WINDOW_LIMIT and the largest (m/s2).
  std::int32_t window_over = 0;
  float window_most = 0.0f;
  std::int32_t total_shots() const;
};

// Where a shot from the point at the goal was taken, in open play: from 9 m
// out or further the back court; nearer, wide of the goal area's straight
// part the wing, in front of it the pivot's circle. A fast break is a shot
// before the defence is back: within a few seconds of winning the ball, with
// at most two outfield defenders nearer to the goal than the shooter. A set
// defence stands on its 6 m line, so a late shot from 7 m can have only one
// defender nearer and still be a set attack.
int classify_shot(float distance_to_goal, float across, int defenders_nearer_goal,
                  float seconds_since_won);

class MatchTally : public ov::MatchListener {
 public:
  // Game seconds a match may stay out of open play before it counts as stuck.
  static constexpr float STUCK_SECONDS = 60.0f;
  // Seconds of open play a player on court may stand on one spot before he
  // counts as frozen.
  static constexpr float FROZEN_SECONDS = 60.0f;
  // Seconds a ball holder may stand on one spot before he counts as idle.
  static constexpr float HOLDER_IDLE_SECONDS = 3.0f;
  // Seconds of open play a keeper on court may stand on one spot before
  // the spell counts as idle.
  static constexpr float KEEPER_IDLE_SECONDS = 30.0f;
  // A body's limits across the floor (m/s2), and what a tick's rounding may add.
  static constexpr float ACCEL_LIMIT = 4.0f;
  static constexpr float BRAKE_LIMIT = 6.0f;
  static constexpr float ACCEL_SLACK = 0.5f;
  // Ticks of the window a body's acceleration is also judged over, and the
  // limit there (m/s2).
  static constexpr int WINDOW_TICKS = 5;
  static constexpr float WINDOW_LIMIT = 14.0f;
  // Seconds on court from which a player's distance counts against 4.8 km.
  static constexpr float FULL_SHIFT_SECONDS = 20.0f * 60.0f;
  // A full match's playing time, to which a player's distance is scaled.
  static constexpr double FULL_MATCH_SECONDS = 60.0 * 60.0;
  // Seconds of set attack between two looks at its width.
  static constexpr float LOOK_SECONDS = 10.0f;

  explicit MatchTally(ov::MatchModel& match);
  ~MatchTally() override;
  MatchTally(const MatchTally&) = delete;
  MatchTally& operator=(const MatchTally&) = delete;

  // After each tick of the game.
  void observe(float dt);
  // After the last tick: the shot still in flight ends as it stands.
  void finish();

  void on_warning(ov::PlayerModel* player) override;
  void on_time_penalty(ov::PlayerModel* player) override;
  void on_disqualification(ov::PlayerModel* player) override;

  const tTeamTally& home() const { return teams_[0]; }
  const tTeamTally& visitor() const { return teams_[1]; }
  // Times the match stayed out of open play longer than STUCK_SECONDS.
  int get_stuck_count() const { return stuck_; }
  // Players who stood still on court longer than FROZEN_SECONDS of open play
  // (each counted once).
  int get_frozen_count() const { return frozen_; }
  // Shots aimed inside the goal whose flight reached the goal line
  // undisturbed: how far from the aim each crossed it (metres, across the
  // goal's face), and how far above it (negative: below).
  const std::vector<float>& get_aim_errors() const { return aim_errors_; }
  const std::vector<float>& get_aim_heights() const { return aim_heights_; }
  const tBodyTally& get_bodies() const { return bodies_.get(); }

 private:
  // Whether the ball's way this tick came within its radius of the keeper's
  // body as posed now (the ball's centre looked at every centimetre).
  bool crosses_body(ov::PlayerModel& keeper, ov::BallModel& ball);

  struct tPendingShot {
    int team = -1;  // 0 home, 1 visitor, -1 none
    float age = 0.0f;
    std::int32_t goals_before = 0;
    bool keeper_touched = false;  // the defending keeper touched or held the ball
    bool blocked = false;         // a defending field player touched it before the keeper
    bool through_keeper = false;  // its way crossed the keeper's body untouched
    int zone = -1;                // its eShotZone
    std::int32_t shootout_goals_before = -1;  // the thrower's shoot-out goals, -1 outside it
  };

  // With MATCHSIM_EVENTS naming a file, a line there per shot (when, who,
  // from where, under which goal, how long into the possession, where the
  // ball was sent and whether the throw's accuracy failed, how it ended:
  // goal, save, block by a defender or miss), per goal and per stuck state; per hold, whistle and
  // punishment (watch_holds, watch_state, log_punishment).
  void log_shot(ov::PlayerModel& shooter, int zone, float distance, float across, int nearer,
                bool tactical);
  void log_outcome(const char* outcome);

  int index_of(const ov::TeamModel* team) const;
  void watch_state();
  // With an events file, a line per stop of play that ended.
  void log_restart();
  void watch_restart_phase();
  void watch_throws();
  // After a release at an aim inside the goal: follows the free flight to
  // the goal line.
  void start_aim_watch();
  void watch_aim();
  void watch_pending(float dt);
  // Ends the pending shot as goal, save or miss by what happened so far.
  void resolve_pending();
  // The running shoot-out, or null.
  ov::SevenMeterGame* running_shootout() const;
  // Whether the pending shot went in: a shoot-out throw by the shoot-out's
  // own count (the match adds its goals only at its end).
  bool pending_scored() const;
  // A seven-metre shot whose ball the game still watches for a late goal.
  bool seven_metre_ball_open() const;
  void watch_players(float dt);
  // With an events file, a line per hold as it takes hold: who holds whom,
  // where, the play it stops and the referee's call.
  void watch_holds();
  // With an events file, a line per punishment.
  void log_punishment(const char* what, ov::PlayerModel* player);
  void watch_moves();
  void watch_possession();
  void count_shot(int team, int zone);
  void shot_by(ov::PlayerModel& shooter);
  // The pass just released, for the events file.
  void note_pass(ov::PlayerModel& giver);
  // A catch that ended without the ball, for the events file.
  void log_failed_catch(ov::PlayerModel& catcher);

  ov::MatchModel& match_;
  std::array<tTeamTally, 2> teams_{};
  struct tPlayerWatch {
    std::int32_t action = 0;  // last action id
    Ogre::Vector2 spot = Ogre::Vector2::ZERO;
    float still = 0.0f;  // seconds of open play on that spot
    bool frozen = false;
    bool idle = false;                             // counted as an idle holder on this spot
    bool held = false;                             // held the ball last tick
    Ogre::Vector2 last = Ogre::Vector2::ZERO;      // where he stood last tick
    Ogre::Vector2 velocity = Ogre::Vector2::ZERO;  // across the floor last tick
    bool measured = false;                         // velocity is last tick's
    // Velocities of the last WINDOW_TICKS measured ticks, a ring, how many
    // in a row are measured, and ticks since another body last pushed him.
    Ogre::Vector2 window[WINDOW_TICKS];
    int window_count = 0;
    int unpushed = 0;
    bool on_court = false;   // a field player on court last tick
    bool open_play = false;  // ... in open play
    bool holding = false;    // held an opponent last tick
    // While his hold waits to take hold: the play as it stood last tick.
    bool hold_waiting = false;
    bool play_ball = false;
    float play_distance = 0.0f, play_speed = 0.0f, play_ahead = 0.0f, play_aside = 0.0f;
    bool play_free = false;
    // While he passes: ticks so far, whether the catch clip carries the
    // pass, how far off the receiver he faced when the pass began, and his
    // agent's goal then.
    int pass_ticks = 0;
    bool pass_immediate = false;
    float pass_start_off = 0.0f;
    std::int32_t pass_goal = -1;
    // Metres run and seconds spent on court as a field player.
    double metres = 0.0;
    double seconds = 0.0;
    bool keeper_idle = false;  // his still spell was counted as idle
  };
  // Whether the player has a foot on the floor in the goal area he attacks.
  static bool foot_in_attacked_area(ov::PlayerModel& player);
  void watch_width(float dt);
  float look_clock_ = 0.0f;  // seconds of set attack since the last look
  // The giver of the last pass released in open play, while nobody else
  // has touched the ball.
  const ov::PlayerModel* pass_out_giver_ = nullptr;
  std::vector<tPlayerWatch> players_;  // in team order
  void measure_pass(ov::PlayerModel& giver, tTeamTally& tally, const tPlayerWatch& watch);
  // Degrees between the direction the giver's pass leaves in and the line
  // to his receiver (negative without a pass or a body): his facing, or
  // for a pass his catch clip carries (`immediate`), his facing turned by
  // that clip's pass direction (its root does not turn with the pass).
  static float pass_off_angle(ov::PlayerModel& giver, bool immediate);
  int last_state_ = 0;
  float last_passive_ = 0.0f;
  bool last_held_ = false;
  int last_holder_team_ = -1;
  float out_of_play_ = 0.0f;
  bool stuck_now_ = false;
  int stuck_ = 0;
  int frozen_ = 0;
  bool seven_counted_ = false;  // the current seven-metre throw was counted
  // Each team's shoot-out goals as last seen, -1 before a shoot-out.
  std::array<std::int32_t, 2> shootout_goals_{{-1, -1}};
  tPendingShot pending_;
  struct tAimWatch {
    bool active = false;
    Ogre::Vector3 aim = Ogre::Vector3::ZERO;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;  // the ball's last tick
    Ogre::Vector3 velocity = Ogre::Vector3::ZERO;
    float age = 0.0f;
  };
  tAimWatch aim_;
  std::vector<float> aim_errors_;
  std::vector<float> aim_heights_;
  float time_ = 0.0f;              // game seconds observed
  int shootout_attempts_ = -1;     // the running shoot-out's attempts, -1 for none
  int possession_team_ = -1;       // team that last held the ball in open play
  float possession_start_ = 0.0f;  // when it won the ball
  // How the ball last left a holder's hand: 0 not at all, 1 a shot, 2 any
  // other release; and the last set piece since the possession began.
  int last_release_ = 0;
  int set_piece_since_ = 0;
  char last_pass_[160] = {};  // the last pass in play, for the events file
  // Who touched the ball since that pass: R receiver, M team-mate, D defender.
  char pass_touches_[8] = {};
  ov::PlayerModel* pass_receiver_ = nullptr;
  const ov::PlayerModel* pass_giver_ = nullptr;
  const ov::BallCollector* last_toucher_ = nullptr;
  // The ball's nearest pass by the receiver since the pass, across the
  // floor, and its height then.
  float pass_nearest_ = 0.0f;
  float pass_nearest_height_ = 0.0f;
  std::FILE* events_ = nullptr;
  float restart_since_ = 0.0f;  // when the current stop of play began
  Ogre::Vector2 restart_ball_ = Ogre::Vector2::ZERO;
  // Seconds into the stop when its set piece first reached phase 0 to 3.
  std::array<float, 4> restart_phases_{{-1.0f, -1.0f, -1.0f, -1.0f}};
  std::array<const void*, 2> running_moves_{};  // the move each team ran last tick
  BodyTally bodies_{match_};
  // The keeper's body for crosses_body, loaded when first asked for.
  std::unique_ptr<ov::PlayerCollision> keeper_body_;
};

}  // namespace matchsim
