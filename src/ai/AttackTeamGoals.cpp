#include "ai/AttackTeamGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "engine/ReplayRecord.h"
#include "match/MatchBreakStates.h"
#include "match/MatchSetPieceStates.h"
#include "match/MatchSevenMeterStates.h"

#include "action/ActionRequests.h"
#include "ai/AgentOrders.h"
#include "ai/AttackGoals.h"
#include "ai/MoveGoals.h"
#include "ai/PlayerAgentAI.h"
#include "ai/ShortSort.h"
#include "ai/SituationInterpreter.h"
#include "ai/TeamAI.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/Goal.h"
#include "match/MatchModel.h"
#include "player/ActionParameters.h"
#include "player/PlayerModel.h"
#include "player/TacticalTeam.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include "protofileformats.pb.h"

#include <qapf/LogStream.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace ov::ai {

namespace {

constexpr float DRAW_RANGE = 2147483647.0f;
constexpr float PASS_RANGE_SQUARED = 248.0625f;  // 15.75 m from the enemy goal

// The formation position of a field player (in attack the place the attack
// deals him, see attack_place_of); none for anybody else (the keeper, or a
// holder who has just left the court).
std::int32_t position_of(TeamModel& team, PlayerModel& p) {
  const TeamModel::PlayerList& field = team.get_field_players();
  if (std::find(field.begin(), field.end(), &p) == field.end()) return 0;
  if (p.get_adopted_team_state() == TS_DEFEND)
    return team.get_formation_position(p, TeamModel::FK_DEFENCE).identifier;
  return attack_place_of(team, p).identifier;
}

bool is_wing(std::int32_t position) {
  return position == proto::RA || position == proto::LA;
}

// Field players a running tactical move leaves without a goal take their
// attacking places as in the attack's preparation (wings and the pivot
// their own goals, the others the back court's): left alone, a wing the
// move has no role for stood rooted at his corner while it ran.
void place_the_players_left_out(TeamModel& team) {
  PlayerModel* holder = orders::ball_holder(team);
  for (PlayerModel* p : team.get_field_players()) {
    if (p == holder || p->is_human_controlled() || orders::current_goal(*p) != AG_NONE ||
        orders::next_goal(*p) != AG_NONE)
      continue;
    const std::int32_t position = position_of(team, *p);
    orders::give(*p, is_wing(position)       ? AG_SIDEPLAYER
                     : position == proto::KM ? AG_PIVOT
                                             : AG_ATTACKER);
  }
}

// A fast break: the first seconds of a possession, a runner with at most
// this many opponents (not the keeper) nearer the goal, in the enemy half;
// he shoots this near the goal; a team-mate gets the ball when he is this
// much nearer the goal than the holder.
constexpr float FAST_BREAK_WINDOW = 9.5f;
constexpr int FAST_BREAK_DEFENDERS = 2;
constexpr float FAST_BREAK_HALF = 20.0f;
constexpr float FAST_BREAK_SHOT = 8.0f;
constexpr float FAST_BREAK_LEAD = 3.0f;
// A long ball is judged where the runner will be when it arrives: his
// velocity over the ball's flight at about this speed (m/s).
constexpr float LONG_BALL_SPEED = 15.0f;
// Seconds the keeper with a ball just won holds it while the wings are on
// their way, for the long ball, before he plays the nearest team-mate.
constexpr float KEEPER_LOOK = 3.0f;
// Seconds before the passive-play whistle from which the tactical data's
// shooting situations are valid: from then on the team plays moves. Until
// then the team builds up; the move leaves time for its shot.
constexpr float SHOOTING_TIME = 4.0f;

// Whether the player has at most FAST_BREAK_DEFENDERS opponents on the court
// nearer the goal than he is, in the half of that goal.
bool is_through_at(const Ogre::Vector2& at, const TeamModel& enemy, const Ogre::Vector2& goal) {
  const float d = at.distance(goal);
  if (d > FAST_BREAK_HALF) return false;
  int ahead = 0;
  for (PlayerModel* p : enemy.get_field_players())
    if (p->get_presence() == PlayerModel::PRESENCE_ON_COURT && !p->is_keeper() &&
        p->get_position_2d().distance(goal) < d && ++ahead > FAST_BREAK_DEFENDERS)
      return false;
  return true;
}

bool is_through(PlayerModel& player, const TeamModel& enemy, const Ogre::Vector2& goal) {
  return is_through_at(player.get_position_2d(), enemy, goal);
}

// Where a runner will be when a ball played from `from` reaches him.
Ogre::Vector2 where_ball_meets(PlayerModel& runner, const Ogre::Vector2& from) {
  const Ogre::Vector2 at = runner.get_position_2d();
  const Ogre::Vector3 v = runner.get_velocity();
  const float flight = at.distance(from) / LONG_BALL_SPEED;
  return at + Ogre::Vector2(v.x, v.z) * flight;
}

// Whether the player's walk (his next goal) already leads to the spot.
bool walks_to(PlayerModel& player, const Ogre::Vector2& spot) {
  constexpr float SAME_SPOT = 1.0f;  // metres
  PlayerAgentAI* agent = agent_of(player);
  if (!agent || !orders::has(player, AG_MOVETO) || agent->get_current_goal_id() != AG_MOVETO)
    return false;
  const auto* walk = dynamic_cast<const MoveToGoal*>(agent->get_goal(AG_MOVETO));
  return walk && walk->get_target().squaredDistance(spot) < SAME_SPOT * SAME_SPOT;
}

}  // namespace

bool shoot_before_passive_whistle(TeamModel& team) {
  const MatchModel* match = orders::match_model(team);
  if (!match || !match->get_setup().passive_play || match->get_current_state_id() != MS_PLAYING ||
      match->get_status().passive_time_left > LAST_SHOT_SECONDS)
    return false;
  PlayerModel* holder = orders::ball_holder(team);
  const ov::Goal* goal = team.get_enemy_goal();
  if (!holder || !goal || holder->get_team() != &team || holder->is_keeper() ||
      holder->is_human_controlled() || holder->get_current_action_id() != action::AT_NONE ||
      holder->get_next_action_id() != action::AT_NONE)
    return false;
  if (orders::distance_2d_squared(holder->get_position_2d(), goal->get_position_2d()) >
      LAST_SHOT_RANGE * LAST_SHOT_RANGE)
    return false;
  tThrowParameter shot;
  shot.choose_target = true;
  shot.kind = tThrowParameter::KIND_JUMP;
  shot.player = holder;
  action::start_throw(*holder, shot);
  return true;
}

// --- PrepareAttackGoal ---

PrepareAttackGoal::PrepareAttackGoal(TeamModel* team) : TeamGoal(team) {
  // Room for a whole squad: the line never grows in a tick.
  line_.reserve(16);
}

void PrepareAttackGoal::activate() {
  active_ = true;
  run_substitutions();
  pass_target_ = nullptr;
  move_probability_ = 0.0f;
}

void PrepareAttackGoal::terminate() {
  for (PlayerModel* p : team_->get_field_players()) {
    const std::int32_t current = orders::current_goal(*p);
    if (current == AG_MOVEPATH || current == AG_MOVETO) orders::give(*p, AG_NONE);
  }
  active_ = false;
}

void PrepareAttackGoal::choose_target() {
  move_probability_ = move_probability_ == 0.0f ? 0.6f : move_probability_ + 0.2f;
  qapf::RandomNumberGenerator& random = team_->get_random_generator();
  const float r1 = static_cast<float>(random.draw()) / DRAW_RANGE;
  const float r2 = static_cast<float>(random.draw()) / DRAW_RANGE;
  const int n = static_cast<int>(line_.size());
  // A line of fewer than two has no inner players to choose from.
  if (n == 0) {
    pass_target_ = nullptr;
    return;
  }
  int index = 0;
  if (n < 2) {
    index = 0;
  } else if (r1 < 0.5f) {
    index = std::min(static_cast<int>(static_cast<float>(n) * r2), n - 1);
  } else {
    index = static_cast<int>(static_cast<float>(n - 1) * r2 + 1.0f);
    if (index >= n - 1) index = n - 2;
  }
  pass_target_ = line_[static_cast<std::size_t>(index)];
}

void PrepareAttackGoal::update_line() {
  line_.clear();
  // A player on his way off (or on) plays no part in the line.
  for (PlayerModel* p : team_->get_field_players())
    if (position_of(*team_, *p) != proto::KM && !orders::is_changing(*p)) line_.push_back(p);
  stable_sort_short(line_.begin(), line_.end(), [](PlayerModel* a, PlayerModel* b) {
    return a->get_position_2d().x < b->get_position_2d().x;
  });
  if (pass_target_ && std::find(line_.begin(), line_.end(), pass_target_) == line_.end()) {
    move_probability_ = 0.0f;
    choose_target();
  }
}

void PrepareAttackGoal::assign_position_goals() {
  for (PlayerModel* p : team_->get_field_players()) {
    const std::int32_t position = position_of(*team_, *p);
    if (is_wing(position) && !orders::has(*p, AG_SIDEPLAYER))
      orders::give(*p, AG_SIDEPLAYER);
    else if (position == proto::KM && !orders::has(*p, AG_PIVOT))
      orders::give(*p, AG_PIVOT);
  }
}

void PrepareAttackGoal::assign_attackers() {
  PlayerModel* holder = orders::ball_holder(*team_);
  for (PlayerModel* p : line_) {
    if (orders::has(*p, AG_PASS) || (p != holder && is_runner(*p))) continue;
    if (p == holder)
      orders::give(*p, AG_NONE);
    else if (!orders::has(*p, AG_ATTACKER) && !orders::has(*p, AG_PIVOT) &&
             !orders::has(*p, AG_SIDEPLAYER))
      orders::give(*p, AG_ATTACKER);
  }
}

void PrepareAttackGoal::keeper_pass(PlayerModel& keeper) {
  const TeamModel::PlayerList& near =
      team_->get_player_list(TeamModel::PL_BY_POINT_DISTANCE, keeper.get_position_2d());
  const auto receiver = std::find_if(near.begin(), near.end(),
                                     [](PlayerModel* p) { return !orders::is_changing(*p); });
  if (receiver == near.end()) return;
  tPassOrder order;
  order.receiver = *receiver;
  agent_goal_setup().pass(keeper, order);
  orders::give(keeper, AG_PASS);
}

bool PrepareAttackGoal::in_break_window() const {
  const ITeamMatch* match = team_->get_match();
  return match &&
         match->get_passive_time_left() >= match->get_passive_play_time() - FAST_BREAK_WINDOW;
}

bool PrepareAttackGoal::keeper_looks_long() const {
  const ITeamMatch* match = team_->get_match();
  if (!match || !in_break_window() ||
      match->get_passive_time_left() < match->get_passive_play_time() - KEEPER_LOOK)
    return false;
  for (PlayerModel* p : team_->get_field_players())
    if (p->get_presence() == PlayerModel::PRESENCE_ON_COURT && is_runner(*p)) return true;
  return false;
}

bool PrepareAttackGoal::is_runner(PlayerModel& p) const {
  return in_break_window() && is_wing(position_of(*team_, p)) &&
         (orders::has(p, AG_MOVETO) || orders::current_goal(p) == AG_MOVETO);
}

void PrepareAttackGoal::send_runners(PlayerModel& h) {
  const ov::Goal* goal = team_->get_enemy_goal();
  if (!goal || !in_break_window()) return;
  const Ogre::Vector2 g = goal->get_position_2d();
  if (h.get_position_2d().distance(g) <= FAST_BREAK_HALF) return;
  for (PlayerModel* p : team_->get_field_players()) {
    if (p == &h || p->is_keeper() || p->is_human_controlled() ||
        p->get_presence() != PlayerModel::PRESENCE_ON_COURT || !is_wing(position_of(*team_, *p)) ||
        is_runner(*p) || orders::has(*p, AG_PASS))
      continue;
    const Ogre::Vector2 at = p->get_position_2d();
    if (at.distance(g) < FAST_BREAK_SHOT + 1.0f) continue;
    // Down his side to about 8.5 m before the goal: through, a pass finds him.
    const float side = at.x < 0.0f ? -1.0f : 1.0f;
    const Ogre::Vector2 spot(side * 6.0f, g.y - std::copysign(6.0f, g.y));
    agent_goal_setup().move_to(*p, Ogre::Vector3(spot.x, 0.0f, spot.y));
    orders::give(*p, AG_MOVETO);
  }
}

bool PrepareAttackGoal::fast_break(PlayerModel& h) {
  const ITeamMatch* match = team_->get_match();
  const TeamModel* enemy = team_->get_enemy_team();
  const ov::Goal* goal = team_->get_enemy_goal();
  if (!match || !enemy || !goal || h.is_human_controlled() || !in_break_window()) return false;
  const Ogre::Vector2 g = goal->get_position_2d();
  const Ogre::Vector2 at = h.get_position_2d();
  // A pass under way is left to go.
  if (orders::has(h, AG_PASS) || orders::current_goal(h) == AG_PASS ||
      h.get_current_action_id() == action::AT_PASS)
    return true;
  if (!h.is_keeper() && is_through(h, *enemy, g)) {
    const std::int32_t action = h.get_current_action_id();
    if (action == action::AT_THROW || action == action::AT_PASS ||
        h.get_next_action_id() == action::AT_THROW)
      return true;
    if (at.distance(g) < FAST_BREAK_SHOT) {
      tThrowParameter shot;
      shot.choose_target = true;
      shot.kind = tThrowParameter::KIND_JUMP;
      shot.player = &h;
      shot.point = Ogre::Vector3::ZERO;
      action::start_throw(h, shot);
    } else {
      // In towards the goal, to the edge of its area on his side. A walk
      // of his own still under way (to his place on the line at a kick-off)
      // is turned there: kept, it left him standing with the ball.
      Ogre::Vector2 to = at - g;
      to.normalise();
      const Ogre::Vector2 spot = g + to * (FAST_BREAK_SHOT - 1.5f);
      if (!walks_to(h, spot)) {
        agent_goal_setup().move_to(h, Ogre::Vector3(spot.x, 0.0f, spot.y));
        if (!orders::has(h, AG_MOVETO)) orders::give(h, AG_MOVETO);
      }
    }
    return true;
  }
  // The team-mate through and nearest the goal, with a free way to him;
  // a runner counts where the ball will meet him.
  PlayerModel* runner = nullptr;
  float nearest = at.distance(g) - FAST_BREAK_LEAD;
  for (PlayerModel* p : team_->get_field_players()) {
    if (p == &h || p->is_keeper() || p->get_presence() != PlayerModel::PRESENCE_ON_COURT ||
        orders::is_changing(*p))
      continue;
    const Ogre::Vector2 meets = where_ball_meets(*p, at);
    const float d = meets.distance(g);
    if (d < nearest && is_through_at(meets, *enemy, g) && team_->is_pass_lane_open(h, *p)) {
      nearest = d;
      runner = p;
    }
  }
  if (!runner) return false;
  tPassOrder order;
  order.receiver = runner;
  agent_goal_setup().pass(h, order);
  orders::give(h, AG_PASS);
  return true;
}

std::int32_t PrepareAttackGoal::update(float /*dt*/) {
  update_line();
  assign_position_goals();
  PlayerModel* holder = orders::ball_holder(*team_);
  if (holder && !holder->is_human_controlled()) send_runners(*holder);
  if (holder && fast_break(*holder)) {
    for (PlayerModel* p : line_)
      if (p != holder && !is_runner(*p) && !orders::has(*p, AG_ATTACKER) &&
          !orders::has(*p, AG_PIVOT) && !orders::has(*p, AG_SIDEPLAYER))
        orders::give(*p, AG_ATTACKER);
    if (PlayerModel* keeper = team_->get_keeper())
      if (keeper != holder && orders::next_goal(*keeper) == AG_NONE)
        orders::give(*keeper, AG_KEEPER);
    return GOAL_RUNNING;
  }
  assign_attackers();

  // Late in the attack the team plays its moves, with whoever holds the ball.
  const ITeamMatch* match = team_->get_match();
  if (holder && match && !holder->is_keeper() && !orders::has(*holder, AG_PASS) &&
      holder->get_current_action_id() != action::AT_PASS &&
      match->get_passive_time_left() <= SHOOTING_TIME) {
    if (TeamAI* ai = team_ai_of(*team_)) {
      if (ai->get_current_goal_id() != TG_EXECUTE_MOVE) ai->reset_agents();
      ai->set_next_goal_id(TG_EXECUTE_MOVE);
    }
    return GOAL_COMPLETED;
  }

  if (PlayerModel* h = orders::ball_holder(*team_)) {
    const ov::Goal* enemy_goal = team_->get_enemy_goal();
    const float d2 = enemy_goal ? orders::distance_2d_squared(h->get_position_2d(),
                                                              enemy_goal->get_position_2d())
                                : PASS_RANGE_SQUARED;
    const bool keeper = h->is_keeper();
    if (pass_target_ && h != pass_target_ && !orders::has(*h, AG_PASS) && d2 < PASS_RANGE_SQUARED &&
        !keeper) {
      auto target = std::find(line_.begin(), line_.end(), pass_target_);
      if (target == line_.end())
        raise_internal_error(__LINE__, __FILE__,
                             "Cant find target pass target in the players vector",
                             "ov::ai::PrepareAttackGoal::update");
      auto at = std::find(line_.begin(), line_.end(), h);
      PlayerModel* receiver = nullptr;
      if (at == line_.end())
        receiver = line_.back();
      else if (at < target)
        receiver = *(at + 1);
      else if (at != line_.begin())
        receiver = *(at - 1);
      // An opponent in the way: the ball goes the other way along the line
      // if that is free.
      if (receiver && receiver != h && !team_->is_pass_lane_open(*h, *receiver)) {
        PlayerModel* other = nullptr;
        if (at != line_.end() && receiver == *(at + 1) && at != line_.begin())
          other = *(at - 1);
        else if (at != line_.end() && at + 1 != line_.end())
          other = *(at + 1);
        if (!other || other == h || !team_->is_pass_lane_open(*h, *other))
          other = team_->get_best_pass_partner(false);
        // The ball is now played towards him.
        if (other && other != h && team_->is_pass_lane_open(*h, *other)) {
          receiver = other;
          pass_target_ = other;
        }
      }
      if (receiver && receiver != h) {
        tPassOrder order;
        order.receiver = receiver;
        agent_goal_setup().pass(*h, order);
        orders::give(*h, AG_PASS);
      }
    } else if ((!pass_target_ || h == pass_target_) &&
               (orders::next_goal(*h) == AG_NONE ||
                ((std::fabs(h->get_position_2d().y) > 10.0f || d2 < PASS_RANGE_SQUARED) &&
                 orders::next_goal(*h) == AG_ATTACKER))) {
      // The target with the ball, once within passing range of the goal,
      // plays on: sent forward as an attacker from a kick-off, he walked
      // with the ball until he was 10 m from the goal line.
      const float r = static_cast<float>(team_->get_random_generator().draw()) / DRAW_RANGE;
      if (move_probability_ > r && pass_target_) {
        if (TeamAI* ai = team_ai_of(*team_)) {
          if (ai->get_current_goal_id() != TG_EXECUTE_MOVE) ai->reset_agents();
          ai->set_next_goal_id(TG_EXECUTE_MOVE);
        }
        return GOAL_COMPLETED;
      }
      choose_target();
    } else if (keeper) {
      if (!keeper_looks_long()) keeper_pass(*h);
    } else if (d2 >= PASS_RANGE_SQUARED) {
      orders::give(*h, is_wing(position_of(*team_, *h)) ? AG_SIDEPLAYER : AG_ATTACKER);
    }
  }

  if (PlayerModel* keeper = team_->get_keeper())
    if (orders::next_goal(*keeper) == AG_NONE) orders::give(*keeper, AG_KEEPER);
  shoot_before_passive_whistle(*team_);
  return GOAL_RUNNING;
}

// --- ExecuteMoveGoal ---

ExecuteMoveGoal::ExecuteMoveGoal(TeamModel* team) : TeamGoal(team) {
  MatchModel* match = team ? dynamic_cast<MatchModel*>(team->get_match()) : nullptr;
  bind::ITacticalTeam* face = team ? tactical_of(team) : nullptr;
  if (!match || !face || !match->get_binding_catalogue()) return;
  catalogue_ = match->get_binding_catalogue();
  try {
    auto interpreter = std::make_unique<SituationInterpreter>(
        team->get_random_generator(), *catalogue_, match->get_tactical_match(), *face);
    interpreter->build(match->get_situations());
    interpreter_ = std::move(interpreter);
  } catch (const std::exception& e) {
    g_log << "Tactical moves of " << team->get_name() << " cannot be built: " << e.what()
          << qapf::logging::error;
  }
}

ExecuteMoveGoal::~ExecuteMoveGoal() = default;

void ExecuteMoveGoal::set_interpreter(std::unique_ptr<SituationInterpreter> interpreter) {
  interpreter_ = std::move(interpreter);
}

void ExecuteMoveGoal::activate() {
  active_ = true;
  mode_ = MODE_CHOOSING;
}

void ExecuteMoveGoal::terminate() {
  if (interpreter_ && interpreter_->get_state() == SituationInterpreter::IS_RUNNING) {
    try {
      interpreter_->cancel();
    } catch (const std::exception& e) {
      ++errors_;
      g_log << "Tactical move of " << team_->get_name() << " failed to cancel: " << e.what()
            << qapf::logging::error;
      if (strict_) throw;
    }
  }
  active_ = false;
}

std::int32_t ExecuteMoveGoal::update(float dt) {
  try {
    const std::int32_t result = run(dt);
    if (result == GOAL_RUNNING) {
      place_the_players_left_out(*team_);
      shoot_before_passive_whistle(*team_);
    }
    return result;
  } catch (const std::exception& e) {
    ++errors_;
    g_log << "Tactical move of " << team_->get_name() << " failed: " << e.what()
          << qapf::logging::error;
    if (strict_) throw;
    recover();
    return GOAL_COMPLETED;
  }
}

void ExecuteMoveGoal::recover() {
  mode_ = MODE_CHOOSING;
  if (interpreter_) {
    try {
      interpreter_->cancel();
    } catch (const std::exception& e) {
      g_log << "Tactical move of " << team_->get_name() << " failed to cancel: " << e.what()
            << qapf::logging::error;
    }
  }
  if (TeamAI* ai = team_ai_of(*team_)) {
    ai->reset_agents();
    ai->set_next_goal_id(TG_NONE);
  }
}

std::int32_t ExecuteMoveGoal::run(float dt) {
  ITeamMatch* match = team_->get_match();
  if (match && match->get_current_state_id() != MS_PLAYING) {
    if (TeamAI* ai = team_ai_of(*team_))
      if (ai->get_current_goal_id() != TG_NONE) {
        ai->reset_agents();
        ai->set_next_goal_id(TG_NONE);
      }
    return GOAL_COMPLETED;
  }
  if (!interpreter_) return GOAL_COMPLETED;
  if (mode_ != MODE_RUNNING && interpreter_->get_state() == SituationInterpreter::IS_IDLE) {
    interpreter_->tick(dt);
    if (interpreter_->get_state() == SituationInterpreter::IS_RUNNING) {
      mode_ = MODE_RUNNING;
      return GOAL_RUNNING;
    }
    return GOAL_COMPLETED;
  }
  interpreter_->tick(dt);
  if (interpreter_->get_state() == SituationInterpreter::IS_RUNNING) return GOAL_RUNNING;
  mode_ = MODE_CHOOSING;
  return GOAL_COMPLETED;
}

// --- Snapshot records ------------------------------------------------------------

void PrepareAttackGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  record::write_players(archive, line_);
  archive.write<float>(move_probability_);
  record::write_player(archive, pass_target_);
}

void PrepareAttackGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  line_ = record::read_players(archive, game, "an attack line player");
  move_probability_ = replay::read_finite(archive, "a move probability");
  pass_target_ = record::read_player(archive, game, "a pass target");
}

void ExecuteMoveGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {static_cast<bool>(interpreter_)});
  record::write_small(archive, mode_);
  if (interpreter_) interpreter_->write_replay_state(archive);
}

void ExecuteMoveGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const bool interpreter = read_flags(archive, 1) & 1u;
  if (interpreter != static_cast<bool>(interpreter_))
    replay::fail("a tactical move goal's interpreter differs");
  mode_ = record::read_small(archive, MODE_CHOOSING, MODE_RUNNING, "a tactical move goal's mode");
  if (interpreter_) interpreter_->read_replay_state(archive, game);
}

}  // namespace ov::ai
