// The kick-off: the taker to the centre with the ball, his team-mates in
// their own half, the pass when the whistle has gone.

#include "ai/SetPieceGoals.h"

#include "ai/AgentOrders.h"
#include "ai/BallGoals.h"
#include "ai/GoalRecord.h"
#include "ai/MoveGoals.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "engine/ReplayRecord.h"
#include "match/MatchModel.h"
#include "match/MatchSetPieceStates.h"
#include "player/Action.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qapf/Archive.h>

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace ov::ai {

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
  // yet to start, and however far off once the keeper's or a team-mate's
  // pass to him is ordered or on its way: a new taker went to the centre
  // while the ball went to the old one, on his way to his place on the
  // line, who then had to pass it on once more.
  const BallModel* ball = team_->get_ball();
  const bool keeper_holds = keeper && orders::ball_holder(*team_) == keeper;
  const bool passing_to_chosen =
      (keeper_holds && orders::has(*keeper, AG_PASS) && pass_receiver(*keeper) == chosen) ||
      (keeper && ball && !ball->get_ball_holder() &&
       ball->get_ball_owner() == static_cast<const IBallTeam*>(team_) &&
       ball->get_last_thrower() == static_cast<const BallCollector*>(keeper)) ||
      (chosen && field_pass_receiver() == chosen);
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

PlayerModel* KickoffGoal::pass_receiver(PlayerModel& passer) {
  const PlayerAgentAI* agent = orders::agent(passer);
  const auto* pass = agent ? dynamic_cast<const PassGoal*>(agent->get_goal(AG_PASS)) : nullptr;
  return pass ? pass->get_receiver() : nullptr;
}

PlayerModel* KickoffGoal::field_pass_receiver() const {
  // A field player's pass ordered or on its way (the ball the team owns
  // loose, he threw it last): a new taker chosen meanwhile had the first
  // catch it far from the centre and pass it on once more.
  const BallModel* ball = team_->get_ball();
  if (!ball || ball->get_ball_owner() != static_cast<const IBallTeam*>(team_)) return nullptr;
  PlayerModel* passer = field_holder();
  if (passer && !orders::has(*passer, AG_PASS)) return nullptr;
  if (!passer && !ball->get_ball_holder())
    for (PlayerModel* p : team_->get_field_players())
      if (ball->get_last_thrower() == static_cast<const BallCollector*>(p)) passer = p;
  return passer ? pass_receiver(*passer) : nullptr;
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
}  // namespace ov::ai
