#include "ai/SetPieceGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "ai/SituationInterpreter.h"
#include "engine/ReplayRecord.h"
#include "match/MatchBreakStates.h"
#include "match/MatchSevenMeterStates.h"

#include "ai/AgentOrders.h"
#include "ai/BallGoals.h"
#include "ai/MoveGoals.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "match/MatchModel.h"
#include "match/MatchSetPieceStates.h"
#include "player/Action.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace ov::ai {

namespace {

constexpr float DRAW_RANGE = 2147483647.0f;

bool is_passing(PlayerModel& p) {
  return p.get_current_action_id() == action::AT_PASS || p.get_next_action_id() == action::AT_PASS;
}

// A uniform draw of the game's generator in [0, 1].
float unit_draw(TeamModel& team) {
  return static_cast<float>(team.get_random_generator().draw()) / DRAW_RANGE;
}

}  // namespace

float draw_set_piece_delay(TeamModel& team) {
  if (team.is_human_controlled())
    return team.random_range(ThrowInGoal::HUMAN_DELAY_MIN, ThrowInGoal::HUMAN_DELAY_MAX);
  return team.random_range(ThrowInGoal::COMPUTER_DELAY_MIN, ThrowInGoal::COMPUTER_DELAY_MAX);
}

// --- ThrowInGoal ---

ThrowInGoal::ThrowInGoal(TeamModel* team)
    : TeamGoal(team),
      throwin_state_(team ? dynamic_cast<MatchStateThrowin*>(orders::match_state(*team, MS_THROWIN))
                          : nullptr),
      get_ball_(team) {
  get_ball_.set_take_human_players(true);
}

void ThrowInGoal::activate() {
  active_ = true;
  if (!throwin_state_)
    throwin_state_ = dynamic_cast<MatchStateThrowin*>(orders::match_state(*team_, MS_THROWIN));
  thrower_ = nullptr;
  supporter_ = nullptr;
  thrower_found_ = false;
  pass_timer_ = draw_set_piece_delay(*team_);
  get_ball_.set_ball(team_->get_ball());
  get_ball_.set_take_human_players(true);
}

void ThrowInGoal::terminate() {
  get_ball_.terminate();
  for (PlayerModel* p : team_->get_field_players()) orders::give_back_to_human(*p);
  if (thrower_) {
    orders::give_back_to_human(*thrower_);
    orders::give(*thrower_, AG_NONE);
    if (thrower_->get_look_at().get_lock() == LOOK_LOCK) thrower_->get_look_at().unlock(LOOK_LOCK);
  }
  active_ = false;
}

void ThrowInGoal::take_thrower_from_holder() {
  if (thrower_found_) return;
  if (PlayerModel* holder = orders::ball_holder(*team_)) {
    thrower_ = holder;
    thrower_found_ = true;
  }
}

void ThrowInGoal::choose_supporter(const Ogre::Vector2& point) {
  if (supporter_ || !thrower_) return;
  for (PlayerModel* p : team_->get_player_list(TeamModel::PL_BY_POINT_DISTANCE, point)) {
    if (p == thrower_) continue;
    supporter_ = p;
    break;
  }
  if (!supporter_) return;
  Ogre::Vector2 target = point;
  if (const ov::Goal* goal = team_->get_enemy_goal()) {
    Ogre::Vector2 way = goal->get_position_2d() - point;
    if (way.squaredLength() > 0.0f) target = point + way.normalisedCopy() * 3.0f;
  }
  const Field* field = team_->get_match() ? team_->get_match()->get_field() : nullptr;
  if (field && (field->is_in_zone(0, target) || field->is_in_zone(1, target))) {
    // Beside the point, along the side line towards the centre line.
    target = point + Ogre::Vector2(0.0f, point.y > 0.0f ? -3.0f : 3.0f);
  }
  agent_goal_setup().move_to(*supporter_, Ogre::Vector3(target.x, 0.0f, target.y));
  orders::give(*supporter_, AG_MOVETO);
}

std::int32_t ThrowInGoal::update(float dt) {
  if (throwin_state_ && throwin_state_->get_thrower()) thrower_ = throwin_state_->get_thrower();
  if (thrower_) orders::take_from_human(*thrower_);

  const int phase = throwin_state_ ? throwin_state_->get_phase() : 0;
  const Ogre::Vector2 point = throwin_state_ ? throwin_state_->get_spot() : Ogre::Vector2::ZERO;
  switch (phase) {
    case 0:
      if (!get_ball_.is_active()) get_ball_.activate();
      get_ball_.update(dt);
      if (get_ball_.is_active() && get_ball_.get_chosen_player() &&
          get_ball_.get_chosen_player() != thrower_) {
        if (thrower_) orders::give_back_to_human(*thrower_);
        thrower_ = get_ball_.get_chosen_player();
        orders::take_from_human(*thrower_);
      }
      break;
    case 1:
      take_thrower_from_holder();
      if (thrower_ && !orders::has(*thrower_, AG_MOVETO)) {
        agent_goal_setup().move_to(*thrower_, Ogre::Vector3(point.x, 0.0f, point.y));
        orders::give(*thrower_, AG_MOVETO);
      }
      choose_supporter(point);
      break;
    case 2:
      take_thrower_from_holder();
      if (pass_timer_ != PASS_ORDERED && thrower_ && !is_passing(*thrower_) &&
          thrower_->holds_ball()) {
        if (orders::current_goal(*thrower_) == AG_NONE) orders::give(*thrower_, AG_WAIT);
        LookatInterestManager& look = thrower_->get_look_at();
        if (!look.is_locked()) {
          look.look_at_formation_point();
          look.lock(LOOK_LOCK);
        }
        pass_timer_ -= dt;
        if (pass_timer_ <= 0.0f) {
          tPassOrder order;
          order.first = true;
          order.quick = true;
          order.receiver = team_->get_best_pass_partner(true);
          agent_goal_setup().pass(*thrower_, order);
          if (look.get_lock() == LOOK_LOCK) look.unlock(LOOK_LOCK);
          look.look_at_movement_direction();
          orders::give(*thrower_, AG_PASS);
          pass_timer_ = PASS_ORDERED;
        }
      }
      break;
    default:
      break;
  }

  if (supporter_) supporter_->get_look_at().look_at_ball();
  if (PlayerModel* keeper = team_->get_keeper())
    if (orders::next_goal(*keeper) == AG_NONE) orders::give(*keeper, AG_KEEPER);
  for (PlayerModel* p : team_->get_field_players())
    if (orders::next_goal(*p) == AG_NONE) orders::give(*p, AG_GOONPOSITION);

  if (!orders::in_state(*team_, throwin_state_)) {
    terminate();
    return GOAL_COMPLETED;
  }
  return GOAL_RUNNING;
}

// --- DroppingGoal ---

DroppingGoal::DroppingGoal(TeamModel* team)
    : TeamGoal(team),
      dropping_state_(
          team ? dynamic_cast<MatchStateDropping*>(orders::match_state(*team, MS_GOALTHROW))
               : nullptr),
      get_ball_(team) {}

void DroppingGoal::choose_receiver() {
  const TeamModel::PlayerList& players = team_->get_field_players();
  auto qualifies = [](PlayerModel& p) {
    return !p.is_human_controlled() && !orders::has(p, AG_INTERCHANGE);
  };
  bool any = false;
  for (PlayerModel* p : players) any = any || qualifies(*p);
  // Without anyone who may receive, there is no receiver (and no draw).
  if (!any) return;
  const std::size_t n = players.size();
  // Random draws as long as they hit someone who may not receive; bounded,
  // then the first one who may.
  constexpr int MAX_DRAWS = 64;
  for (int i = 0; i < MAX_DRAWS && !receiver_; ++i) {
    std::size_t index = static_cast<std::size_t>(unit_draw(*team_) * static_cast<float>(n));
    if (index >= n) index = n - 1;
    if (qualifies(*players[index])) receiver_ = players[index];
  }
  for (std::size_t i = 0; i < n && !receiver_; ++i)
    if (qualifies(*players[i])) receiver_ = players[i];

  receiver_->set_controllable(false);
  const float x = unit_draw(*team_) * 3.0f;
  const float z = team_->get_side() == FS_LEFT ? 5.0f : -5.0f;
  receiver_target_ = Ogre::Vector3(x, 0.0f, z);
  agent_goal_setup().move_to(*receiver_, receiver_target_);
  orders::give(*receiver_, AG_MOVETO);
}

void DroppingGoal::activate() {
  active_ = true;
  if (!dropping_state_)
    dropping_state_ = dynamic_cast<MatchStateDropping*>(orders::match_state(*team_, MS_GOALTHROW));
  run_substitutions();
  start_delay_ = team_->random_range(0.2f, 0.5f);
  if (!receiver_) choose_receiver();

  get_ball_.set_target_player(team_->get_keeper());
  get_ball_.set_quick_pass(true);
  GetBallTeamGoal& get_ball = get_ball_.get_ball_goal();
  get_ball.set_ignore_goal_areas(true);
  get_ball.set_rate_keeper(true);
  get_ball.set_take_human_players(true);

  if (!dropping_state_)
    raise_invalid_state(__LINE__, __FILE__, "DroppingGoal has no MatchStateDroppin Reference",
                        "DroppinGoal::activate()");

  if (receiver_) {
    LookatInterestManager& look = receiver_->get_look_at();
    if (receiver_->get_motion().is_idle()) {
      look.look_at_ball();
    } else if (!look.is_locked()) {
      look.look_at_movement_direction();
    }
  }
  if (PlayerModel* keeper = team_->get_keeper()) orders::take_from_human(*keeper);
}

void DroppingGoal::terminate() {
  get_ball_.terminate();
  if (receiver_) {
    orders::give_back_to_human(*receiver_);
    if (!receiver_->get_look_at().is_locked())
      receiver_->get_look_at().look_at_movement_direction();
    orders::give(*receiver_, AG_NONE);
  }
  if (PlayerModel* keeper = team_->get_keeper()) orders::give_back_to_human(*keeper);
  receiver_ = nullptr;
  active_ = false;
}

std::int32_t DroppingGoal::update(float dt) {
  if (start_delay_ > 0.0f) {
    start_delay_ -= dt;
    return GOAL_RUNNING;
  }

  if (receiver_) {
    if (orders::current_goal(*receiver_) == orders::next_goal(*receiver_) &&
        orders::last_result(*receiver_) == GOAL_COMPLETED)
      orders::give(*receiver_, AG_WAIT);
    if (std::fabs(receiver_->get_position_2d().y) >= 8.0f && !orders::has(*receiver_, AG_MOVETO) &&
        !orders::has(*receiver_, AG_GETBALL)) {
      agent_goal_setup().move_to(*receiver_, receiver_target_);
      orders::give(*receiver_, AG_MOVETO);
    }
  }

  PlayerModel* keeper = team_->get_keeper();
  if (keeper && keeper->holds_ball() && !orders::has(*keeper, AG_PASS)) {
    tPassOrder order;
    order.first = true;
    order.quick = true;
    order.rate_receivers = true;
    agent_goal_setup().pass(*keeper, order);
    orders::give(*keeper, AG_PASS);
  } else if (!orders::in_state(*team_, dropping_state_)) {
    return GOAL_COMPLETED;
  }

  if (keeper && !keeper->holds_ball() && !get_ball_.is_active() && !orders::has(*keeper, AG_PASS))
    get_ball_.activate();
  if (PlayerModel* holder = orders::ball_holder(*team_))
    if (holder->is_human_controlled()) holder->release_human_control();
  if (get_ball_.is_active()) {
    get_ball_.update(dt);
    if (keeper && !orders::has(*keeper, AG_GETBALL) && !orders::has(*keeper, AG_KEEPER))
      orders::give(*keeper, AG_KEEPER);
  }
  for (PlayerModel* p : team_->get_field_players())
    if (p != receiver_ && orders::next_goal(*p) == AG_NONE) orders::give(*p, AG_GOONPOSITION);
  return GOAL_RUNNING;
}

// --- KickoffGoal ---

KickoffGoal::KickoffGoal(TeamModel* team)
    : TeamGoal(team),
      get_ball_(team),
      kickoff_state_(team ? dynamic_cast<MatchStateKickoff*>(orders::match_state(*team, MS_KICKOFF))
                          : nullptr) {
  GetBallTeamGoal& get_ball = get_ball_.get_ball_goal();
  get_ball.set_ignore_goal_areas(true);
  get_ball.set_rate_keeper(true);
  get_ball.set_take_human_players(true);
  // The keeper's pass from his goal goes to the taker at the centre: a
  // relay on his way back caught it on the run and carried it on, away
  // from the centre.
  get_ball_.set_direct_pass(true);
  // Whoever is nearest fetches a loose ball: the taker, favoured for it,
  // was also sent to the centre and went neither way.
  get_ball_.set_target_bonus(false);
}

void KickoffGoal::activate() {
  active_ = true;
  if (!kickoff_state_)
    kickoff_state_ = dynamic_cast<MatchStateKickoff*>(orders::match_state(*team_, MS_KICKOFF));
  get_ball_.get_ball_goal().set_take_human_players(true);
  run_substitutions();
}

void KickoffGoal::terminate() {
  if (get_ball_.is_active()) get_ball_.terminate();
  choose_timer_ = 0.0f;
  for (PlayerModel* p : team_->get_field_players()) orders::give_back_to_human(*p);
  active_ = false;
}

Ogre::Vector2 KickoffGoal::line_up_spot(float x, float from_x) {
  // Clear of the taker at the centre: one lined up a body's width beside
  // him ran into him to catch the kick-off pass and pushed him off the
  // line. A place by the centre is taken on the side he comes from, so
  // that he does not cross the taker's spot.
  if (x > -LINE_UP_CLEARANCE && x < LINE_UP_CLEARANCE)
    x = from_x < 0.0f ? -LINE_UP_CLEARANCE : LINE_UP_CLEARANCE;
  return Ogre::Vector2(x, 0.0f);
}

void KickoffGoal::choose_taker() {
  // A field player who has the ball takes the kick-off himself: passing it
  // on along the centre line to whoever stood nearest just then cost
  // seconds, pass after pass.
  // Far off, he passes to the one by the centre instead: a carry of many
  // metres costs more seconds than a pass.
  // The taker who caught the keeper's pass on his way to the centre runs
  // on with it from farther: his pass on to a new taker, both running,
  // went astray and the ball lay loose for seconds.
  PlayerModel* winner = field_holder();
  const float reach =
      winner && winner == get_ball_.get_target_player() ? TAKER_CARRY_REACH : CARRY_REACH;
  if (winner && winner->get_position_2d().squaredLength() > reach * reach) winner = nullptr;
  // Once the keeper has the ball his pass goes to the taker chosen: a new
  // choice while it is on its way left the ball with a player running to
  // his place on the line.
  PlayerModel* keeper = team_->get_keeper();
  PlayerModel* chosen = get_ball_.get_target_player();
  // He is kept also when he was last time's taker and the pass to him has
  // yet to start, and however far off once the keeper's pass to him is
  // ordered or on its way: a new taker went to the centre while the ball
  // went to the old one, on his way to his place on the line.
  const PlayerAgentAI* keeper_agent = keeper ? orders::agent(*keeper) : nullptr;
  const auto* keeper_pass =
      keeper_agent ? dynamic_cast<const PassGoal*>(keeper_agent->get_goal(AG_PASS)) : nullptr;
  const BallModel* ball = team_->get_ball();
  const bool keeper_holds = keeper && orders::ball_holder(*team_) == keeper;
  const bool passing_to_chosen =
      (keeper_holds && keeper_pass && orders::has(*keeper, AG_PASS) &&
       keeper_pass->get_receiver() == chosen) ||
      (keeper && ball && !ball->get_ball_holder() &&
       ball->get_ball_owner() == static_cast<const IBallTeam*>(team_) &&
       ball->get_last_thrower() == static_cast<const BallCollector*>(keeper));
  if (!winner && chosen &&
      (passing_to_chosen ||
       (keeper_holds && chosen->get_position_2d().squaredLength() <= CARRY_REACH * CARRY_REACH)) &&
      chosen->get_presence() == PlayerModel::PRESENCE_ON_COURT &&
      !orders::has(*chosen, AG_INTERCHANGE))
    winner = chosen;
  // Otherwise the one nearest the centre of the court.
  float best = 1.0e7f;
  const bool left = team_->get_side() == FS_LEFT;
  if (!winner)
    for (PlayerModel* p : team_->get_field_players()) {
      // One on his way off the court is no taker: the pass went to him by
      // the bench and he carried it back to the centre.
      if (orders::has(*p, AG_INTERCHANGE)) continue;
      const Ogre::Vector2 at = p->get_position_2d();
      float score = at.squaredLength();
      if (p == get_ball_.get_target_player()) score -= 25.0f;
      if (std::fabs(at.y) > 8.0f) score += 100.0f;
      // One running through the centre (on a walk of the attack the goal
      // broke off) ran on past the keeper's pass: last, if his run takes him
      // into the other half within a second. Those running back to the line
      // stay in the choice, or one left by the own goal area was chosen and
      // walked the half's length with the ball.
      const Ogre::Vector3 v = p->get_velocity();
      const float ahead = at.y + v.z * RUN_AHEAD;
      if (v.x * v.x + v.z * v.z > RUNNING_SPEED * RUNNING_SPEED &&
          (left ? ahead < -OTHER_HALF_MARGIN : ahead > OTHER_HALF_MARGIN))
        score += 100.0f;
      if (score < best) {
        best = score;
        winner = p;
      }
    }
  // The pass to him is a quick one, also when he was the taker last time:
  // the embedded goal forgets the flag when it ends, and a pass that is not
  // quick scatters by up to a metre, over a receiver's head from the keeper.
  if (winner) get_ball_.set_quick_pass(true);
  if (winner && winner != get_ball_.get_target_player()) {
    get_ball_.set_target_player(winner);
    if (!get_ball_.is_active()) get_ball_.activate();
  } else if (winner && !get_ball_.is_active()) {
    // The same taker as last time while another holds the ball (the keeper
    // who has it already): the holder passes it to him, rather than walking
    // to the centre with it himself.
    PlayerModel* holder = orders::ball_holder(*team_);
    if (holder && holder != winner) get_ball_.activate();
  }
}

Ogre::Vector3 KickoffGoal::centre_spot() const {
  // Just inside the own half: a body coming in slides a little on when it
  // stops, which took takers over the line.
  const float own = team_->get_side() == FS_LEFT ? 1.0f : -1.0f;
  return Ogre::Vector3(0.0f, 0.0f, own * CENTRE_SPOT_DEPTH);
}

bool KickoffGoal::stands_still(PlayerModel& holder) {
  // A taker still sliding out of his run or his catch carried on with the
  // pass clip and let the ball go off the centre.
  const Ogre::Vector3 v = holder.get_velocity();
  return v.x * v.x + v.z * v.z <= PASS_SPEED * PASS_SPEED;
}

PlayerModel* KickoffGoal::field_holder() const {
  PlayerModel* holder = orders::ball_holder(*team_);
  return holder && holder->get_team() == team_ && holder != team_->get_keeper() ? holder : nullptr;
}

void KickoffGoal::line_up(float dt) {
  choose_timer_ -= dt;
  if (choose_timer_ <= 0.0f) {
    choose_taker();
    choose_timer_ += CHOOSE_PERIOD;
  } else if (field_holder() && field_holder() != get_ball_.get_target_player()) {
    choose_taker();
  }
  if (!get_ball_.is_active()) {
    BallModel* ball = team_->get_ball();
    if (ball && ball->get_ball_owner() == static_cast<IBallTeam*>(team_)) {
      kicker_ = orders::ball_holder(*team_);
      const std::int32_t busy = kicker_ ? orders::current_goal(*kicker_) : AG_NONE;
      if (kicker_ && (busy == AG_NONE || busy == AG_MOVETO)) {
        // To the centre of the court, where the kick-off is taken; a walk
        // he was on (to his place on the line) goes there instead.
        agent_goal_setup().move_to(*kicker_, centre_spot());
        if (!orders::has(*kicker_, AG_MOVETO)) orders::give(*kicker_, AG_MOVETO);
      }
    } else {
      get_ball_.activate();
    }
  }
  if (get_ball_.is_active()) get_ball_.update(dt);
  place_players();
}

void KickoffGoal::walk_to(PlayerModel& player, const Ogre::Vector2& to) const {
  const PlayerAgentAI* agent = orders::agent(player);
  const auto* walk = agent ? dynamic_cast<const MoveToGoal*>(agent->get_goal(AG_MOVETO)) : nullptr;
  if (orders::current_goal(player) == AG_MOVETO && walk &&
      walk->get_target().squaredDistance(to) <= SAME_SPOT * SAME_SPOT)
    return;
  agent_goal_setup().move_to(player, Ogre::Vector3(to.x, 0.0f, to.y));
  orders::give(player, AG_MOVETO);
}

Ogre::Vector2 KickoffGoal::way_to(const Ogre::Vector2& from, const Ogre::Vector2& spot,
                                  const Ogre::Vector2& centre, float own) {
  // A walk along the line through the centre ran into the taker there and
  // pushed him off it (a substitute coming on at one side with his place
  // on the other): such a walk goes round behind the centre, a step of at
  // most DETOUR_STEP about it at a time. One already by the centre just
  // leaves it.
  if (from.squaredDistance(centre) <= CENTRE_ROOM * CENTRE_ROOM) return spot;
  const Ogre::Vector2 along = spot - from;
  const float length2 = along.squaredLength();
  const float t =
      length2 > 0.0f ? std::clamp((centre - from).dotProduct(along) / length2, 0.0f, 1.0f) : 0.0f;
  if ((from + along * t).squaredDistance(centre) >= CENTRE_ROOM * CENTRE_ROOM) return spot;
  // Angles about the centre from straight behind it (into the own half).
  const auto angle = [&](const Ogre::Vector2& p) {
    return std::atan2(p.x - centre.x, (p.y - centre.y) * own);
  };
  const float a = angle(from);
  const float step = DETOUR_STEP * Ogre::Math::fDeg2Rad;
  const float next = a + std::clamp(angle(spot) - a, -step, step);
  return centre + Ogre::Vector2(std::sin(next), std::cos(next) * own) * DETOUR_RADIUS;
}

void KickoffGoal::place_players() {
  PlayerModel* taker = get_ball_.is_active() ? get_ball_.get_target_player() : nullptr;
  const Ogre::Vector3 centre3 = centre_spot();
  const Ogre::Vector2 centre(centre3.x, centre3.z);
  PlayerModel* holder = orders::ball_holder(*team_);
  // The field player who brings the ball to the centre (he has it, or the
  // keeper's pass goes to him).
  PlayerModel* coming = field_holder() ? field_holder() : taker;
  const float own = team_->get_side() == FS_LEFT ? 1.0f : -1.0f;
  for (PlayerModel* p : team_->get_field_players()) {
    if (p == holder) continue;
    const std::int32_t busy = orders::current_goal(*p);
    const std::int32_t next = orders::next_goal(*p);
    const bool walking_or_free =
        (busy == AG_NONE || busy == AG_MOVETO) && (next == AG_NONE || next == AG_MOVETO);
    if (p == taker) {
      // The taker waits for the pass at the centre, where he takes the
      // kick-off: a pass to his place on the line left him a carry of
      // metres with the ball, seconds of the kick-off's ten.
      if (walking_or_free &&
          p->get_position_2d().squaredDistance(centre) > TAKER_REACH * TAKER_REACH)
        walk_to(*p, centre);
      continue;
    }
    const Ogre::Vector2 at = team_->get_formation_position(*p, TeamModel::FK_ADOPTED).position_2d;
    const Ogre::Vector2 from = p->get_position_2d();
    // By the centre, one standing in the way of the player coming to it
    // (on his side, nearer the centre) makes room on the other side: the
    // two pressed against each other for a second and more.
    float from_x = from.x;
    if (coming && coming != p && std::fabs(from.x) < LINE_UP_CLEARANCE) {
      const float x = coming->get_position_2d().x;
      if (x * from.x > 0.0f && std::fabs(x) > std::fabs(from.x)) from_x = -from.x;
    }
    const Ogre::Vector2 spot = line_up_spot(at.x, from_x);
    const Ogre::Vector2 way = way_to(from, spot, centre, own);
    if (busy == AG_MOVETO && walking_or_free) {
      // Every walk here is to his place on the line: one sent to the
      // centre as the taker before another was chosen goes to his place
      // (pressed against the new taker's body his walk never ended).
      walk_to(*p, way);
      continue;
    }
    if (orders::current_goal(*p) != AG_NONE || orders::next_goal(*p) != AG_NONE) continue;
    // Near his place he stays, unless his body still walks on to where an
    // earlier order sent it: pressed against a team-mate coming back over
    // the line, the two held each other there and the kick-off never came.
    if (p->is_near_position(spot) && p->get_motion().is_idle()) continue;
    LookatInterestManager& look = p->get_look_at();
    if (!look.is_locked()) look.look_at_movement_direction();
    agent_goal_setup().move_to(*p, Ogre::Vector3(way.x, 0.0f, way.y));
    orders::give(*p, AG_MOVETO);
  }
}

std::int32_t KickoffGoal::update(float dt) {
  if (!orders::in_state(*team_, kickoff_state_)) return GOAL_COMPLETED;
  PlayerModel* holder = orders::ball_holder(*team_);
  if (holder && holder->is_human_controlled()) orders::take_from_human(*holder);

  const int phase = kickoff_state_->get_phase();
  if (phase == 0 || phase == 1) {
    line_up(dt);
  } else if (phase == 2) {
    place_players();
  }
  const bool to_pass = phase == 2 && holder && !orders::has(*holder, AG_PASS);
  if (to_pass && !stands_still(*holder)) {
    // Ready where he is: he stops there (a walk on to the very centre,
    // pressed against a team-mate's body, never ended).
    if (orders::current_goal(*holder) == AG_MOVETO) orders::give(*holder, AG_NONE);
  } else if (to_pass) {
    // To the nearest team-mate: a long pass from a standing start picks a
    // running pass clip, which carried the taker up to 1.5 m off the line
    // before the ball left.
    const TeamModel::PlayerList& near =
        team_->get_player_list(TeamModel::PL_BY_POINT_DISTANCE, holder->get_position_2d());
    tPassOrder order;
    order.first = true;
    order.quick = true;
    // One a body's width off (passing by) ran into the taker to catch;
    // the nearest who walks or stands, else the nearest.
    PlayerModel* runner = nullptr;
    for (PlayerModel* p : near)
      if (p != holder && !orders::has(*p, AG_INTERCHANGE) &&
          p->get_position_2d().squaredDistance(holder->get_position_2d()) >=
              RECEIVER_CLEARANCE * RECEIVER_CLEARANCE) {
        const Ogre::Vector3 v = p->get_velocity();
        if (v.x * v.x + v.z * v.z > RECEIVER_SPEED * RECEIVER_SPEED) {
          if (!runner) runner = p;
          continue;
        }
        order.receiver = p;
        break;
      }
    if (!order.receiver) order.receiver = runner;
    agent_goal_setup().pass(*holder, order);
    orders::give(*holder, AG_PASS);
  }

  if (PlayerModel* keeper = team_->get_keeper())
    if (orders::next_goal(*keeper) == AG_NONE) orders::give(*keeper, AG_KEEPER);
  const bool left = team_->get_side() == FS_LEFT;
  for (PlayerModel* p : team_->get_field_players()) {
    // The taker stands on the centre line: sent back each time a body by the
    // centre nudged him over it, he never reached the centre.
    if (orders::has(*p, AG_GETBALL) || p == holder) continue;
    const float z = p->get_position_2d().y;
    if (left ? z < -0.5f : z > 0.5f) {
      agent_goal_setup().leave_area(*p, 2);
      orders::give(*p, AG_LEAVEAREA);
    }
  }
  return GOAL_RUNNING;
}

// --- FreeThrowGoal ---

FreeThrowGoal::FreeThrowGoal(TeamModel* team)
    : TeamGoal(team),
      get_ball_(team),
      freethrow_state_(
          team ? dynamic_cast<MatchStateFreeThrow*>(orders::match_state(*team, MS_FREETHROW))
               : nullptr) {}

void FreeThrowGoal::activate() {
  active_ = true;
  if (!freethrow_state_)
    freethrow_state_ =
        dynamic_cast<MatchStateFreeThrow*>(orders::match_state(*team_, MS_FREETHROW));
  pass_timer_ = draw_set_piece_delay(*team_);
}

void FreeThrowGoal::terminate() {
  active_ = false;
  for (PlayerModel* p : team_->get_field_players()) orders::give_back_to_human(*p);
}

std::int32_t FreeThrowGoal::update(float dt) {
  if (!orders::match_model(*team_)) return GOAL_RUNNING;
  if (!orders::in_state(*team_, freethrow_state_)) {
    if (thrower_) orders::give_back_to_human(*thrower_);
    terminate();
    return GOAL_COMPLETED;
  }
  thrower_ = orders::ball_holder(*team_);
  if (thrower_) orders::take_from_human(*thrower_);

  const Ogre::Vector2 spot = freethrow_state_->get_spot();
  // A computer team's pause before the throw runs from the whistle: a taker
  // who first fetched the ball and carried it to the spot throws once there.
  if (freethrow_state_->get_phase() < 2 && !team_->is_human_controlled()) pass_timer_ -= dt;
  switch (freethrow_state_->get_phase()) {
    case 0:
      if (!get_ball_.is_active()) get_ball_.activate();
      get_ball_.update(dt);
      break;
    case 1:
      if (thrower_) {
        if (thrower_->get_position_2d().squaredDistance(spot) <
            MatchStateFreeThrow::SPOT_REACHED_SQUARED) {
          // Near enough for the free throw: his walk ends here, even where
          // team-mates pressing round the spot keep him from the last steps.
          if (orders::has(*thrower_, AG_MOVETO)) orders::give(*thrower_, AG_NONE);
        } else {
          // Also a walk he was already on (a point of the move the whistle
          // broke off) goes to the spot: the free throw waits for it to end.
          agent_goal_setup().move_to(*thrower_, Ogre::Vector3(spot.x, 0.0f, spot.y));
          if (!orders::has(*thrower_, AG_MOVETO)) orders::give(*thrower_, AG_MOVETO);
        }
      }
      break;
    case 2:
      pass_timer_ -= dt;
      if (pass_timer_ <= 0.0f && thrower_) {
        const TeamModel::PlayerList& near =
            team_->get_player_list(TeamModel::PL_BY_POINT_DISTANCE, thrower_->get_position_2d());
        tPassOrder order;
        order.first = true;
        order.quick = true;
        for (PlayerModel* p : near)
          if (p != thrower_) {
            order.receiver = p;
            break;
          }
        agent_goal_setup().pass(*thrower_, order);
        orders::give(*thrower_, AG_PASS);
      }
      break;
    default:
      break;
  }

  const bool own_half = team_->get_side() == FS_RIGHT ? spot.y < 0.0f : spot.y >= 0.0f;
  // The thrower is on his way to the spot: team-mates by it make room.
  const bool walking = freethrow_state_->get_phase() == 1 && thrower_ &&
                       thrower_->get_position_2d().squaredDistance(spot) >=
                           MatchStateFreeThrow::SPOT_REACHED_SQUARED;
  for (PlayerModel* p : team_->get_field_players()) {
    if (p == thrower_) continue;
    const std::int32_t next = orders::next_goal(*p);
    // A walk of a move the whistle broke off is no order of this goal (it
    // orders walks to the thrower alone): such a walker leaves the zone too,
    // or he holds the thrower off the spot.
    if ((next == AG_DEFEND || next == AG_NONE || next == AG_MOVETO) &&
        p->is_in_free_throw_zone(p->get_position_2d().y >= 0.0f ? 1 : 2)) {
      agent_goal_setup().leave_area(*p, 1);
      orders::give(*p, AG_LEAVEAREA);
    }
    if (own_half && !orders::has(*p, AG_GOONPOSITION) && !orders::has(*p, AG_GETBALL) &&
        !p->holds_ball())
      orders::give(*p, AG_GOONPOSITION);
    // Bodies keep a metre apart: one left standing on the spot (often one
    // who left the free-throw zone by its nearest edge) kept the thrower
    // from it for good.
    if (walking && !p->is_human_controlled() && !p->holds_ball() && !orders::has(*p, AG_GETBALL) &&
        p->get_position_2d().squaredDistance(spot) < SPOT_ROOM * SPOT_ROOM) {
      const Ogre::Vector2 to = room_point(spot, p->get_position_2d());
      agent_goal_setup().move_to(*p, Ogre::Vector3(to.x, 0.0f, to.y));
      if (!orders::has(*p, AG_MOVETO)) orders::give(*p, AG_MOVETO);
    }
  }
  return GOAL_RUNNING;
}

Ogre::Vector2 FreeThrowGoal::room_point(const Ogre::Vector2& spot, const Ogre::Vector2& at) const {
  // Away from the spot and a little back, never towards the goal under
  // attack: behind the spot's line, outside the free-throw zone.
  const ov::Goal* goal = team_->get_enemy_goal();
  const float attack = goal && goal->get_position_2d().y < 0.0f ? -1.0f : 1.0f;
  Ogre::Vector2 away = at - spot;
  if (away.y * attack > 0.0f) away.y = 0.0f;
  if (away.squaredLength() < 0.01f) away = Ogre::Vector2(spot.x > 0.0f ? -1.0f : 1.0f, 0.0f);
  away.normalise();
  away.y -= 0.5f * attack;
  away.normalise();
  Ogre::Vector2 to = spot + away * (SPOT_ROOM + 1.0f);
  to.x = std::max(-COURT_EDGE_X, std::min(COURT_EDGE_X, to.x));
  return to;
}

// --- Snapshot records ------------------------------------------------------------

void ThrowInGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {thrower_found_, throwin_state_ != nullptr});
  get_ball_.write_replay_state(archive);
  record::write_player(archive, thrower_);
  record::write_player(archive, supporter_);
  archive.write<float>(pass_timer_);
}

void ThrowInGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 2);
  get_ball_.read_replay_state(archive, game);
  thrower_ = record::read_player(archive, game, "a throw-in's thrower");
  supporter_ = record::read_player(archive, game, "a throw-in's supporter");
  pass_timer_ = replay::read_finite(archive, "a throw-in's pass timer");
  thrower_found_ = flags & 1u;
  throwin_state_ = record::find_state<MatchStateThrowin>(flags & 2u, team_, MS_THROWIN);
}

void DroppingGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {dropping_state_ != nullptr});
  get_ball_.write_replay_state(archive);
  record::write_player(archive, receiver_);
  for (float value : {receiver_target_.x, receiver_target_.y, receiver_target_.z})
    archive.write<float>(value);
  archive.write<float>(start_delay_);
}

void DroppingGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 1);
  get_ball_.read_replay_state(archive, game);
  receiver_ = record::read_player(archive, game, "a goal throw's receiver");
  for (float* value : {&receiver_target_.x, &receiver_target_.y, &receiver_target_.z})
    *value = replay::read_finite(archive, "a receiver's target");
  start_delay_ = replay::read_finite(archive, "a goal throw's start delay");
  dropping_state_ = record::find_state<MatchStateDropping>(flags & 1u, team_, MS_GOALTHROW);
}

void KickoffGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {kickoff_state_ != nullptr});
  record::write_player(archive, kicker_);
  get_ball_.write_replay_state(archive);
  archive.write<float>(choose_timer_);
}

void KickoffGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 1);
  kicker_ = record::read_player(archive, game, "a kick-off's taker");
  get_ball_.read_replay_state(archive, game);
  choose_timer_ = replay::read_finite(archive, "a kick-off's timer");
  kickoff_state_ = record::find_state<MatchStateKickoff>(flags & 1u, team_, MS_KICKOFF);
}

void FreeThrowGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {freethrow_state_ != nullptr});
  archive.write<float>(pass_timer_);
  get_ball_.write_replay_state(archive);
  record::write_player(archive, thrower_);
}

void FreeThrowGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 1);
  pass_timer_ = replay::read_finite(archive, "a free throw's pass timer");
  get_ball_.read_replay_state(archive, game);
  thrower_ = record::read_player(archive, game, "a free throw's thrower");
  freethrow_state_ = record::find_state<MatchStateFreeThrow>(flags & 1u, team_, MS_FREETHROW);
}

}  // namespace ov::ai
