/*
 * Runs a team's defence tick by tick. update refreshes the ball's place along the line, splits the
 * field players into line and advanced defenders, settles who holds the ball carrier, and then
 * hands out line slots, interceptions and the keeper's order. The slots come late because they
 * need the ball value and the count from the first pass. The split works in member vectors reused
 * between ticks. The struck players are a separate list that update does not read; callers change
 * it, and snapshots save it with the ball value.
 */
#include "ai/DefendTeamGoal.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "ai/SituationInterpreter.h"
#include "engine/ReplayRecord.h"
#include "match/MatchBreakStates.h"
#include "match/MatchSetPieceStates.h"
#include "match/MatchSevenMeterStates.h"

#include "ai/AgentOrders.h"
#include "ai/PlayerAgentAI.h"
#include "ai/ShortSort.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include "protofileformats.pb.h"

#include <algorithm>

namespace ov::ai {

namespace {

// Compared with squared distances, which saves the square root.
constexpr float HOLD_RELEASE_DISTANCE_SQUARED = 6.25f;  // 2.5 m

// The goals that leave a player available for a line slot. A player on another goal is neither
// counted nor given a slot, so the rest close up the line.
bool is_on_line_goal(std::int32_t id) {
  return id == AG_NONE || id == AG_GOONPOSITION || id == AG_DEFEND || id == AG_HOLDENEMY;
}

}  // namespace

DefendTeamGoal::DefendTeamGoal(TeamModel* team) : TeamGoal(team) {
  // Room for a whole squad up front: the first defence with every field
  // player in it must not allocate in a tick.
  line_.reserve(MAX_DEFENDERS);
  advanced_.reserve(MAX_DEFENDERS);
  across_.reserve(MAX_DEFENDERS);
}

float DefendTeamGoal::defence_radius(int difficulty, bool human_controlled) {
  switch (difficulty) {
    case 0:
    case 1:
    case 2:
      return human_controlled ? 9.0f : 9.25f;
    case 3:
      return human_controlled ? 8.5f : 9.25f;
    case 4:
      return human_controlled ? 8.0f : 9.25f;
    // Levels outside 0 to 4 get one radius, whoever controls the team.
    default:
      return 9.0f;
  }
}

float DefendTeamGoal::get_defence_radius() const {
  const MatchModel* match = orders::match_model(*team_);
  // Without a match the easiest level applies: 9 m for a human side, 9.25 m for the computer.
  const int difficulty = match ? match->get_setup().difficulty : 0;
  return defence_radius(difficulty, team_->is_human_controlled());
}

void DefendTeamGoal::activate() {
  active_ = true;
  run_substitutions();
}

void DefendTeamGoal::terminate() {
  // Field players on other goals keep them.
  for (PlayerModel* p : team_->get_field_players())
    if (orders::has(*p, AG_DEFEND) || orders::has(*p, AG_INTERCEPTION)) orders::clear(*p);
  active_ = false;
}

void DefendTeamGoal::add_striked_player(PlayerModel* player) {
  // Refusing duplicates here is what lets remove_striked_player stop after erasing one entry.
  if (is_striked_player(player))
    raise_invalid_state(__LINE__, __FILE__, "the player is allready striked",
                        "DefendTeamGoal::add_striked_player");
  striked_players_.push_back(player);
}

void DefendTeamGoal::remove_striked_player(PlayerModel* player) {
  // Removing a player who is not listed does nothing.
  auto it = std::find(striked_players_.begin(), striked_players_.end(), player);
  if (it != striked_players_.end()) striked_players_.erase(it);
}

bool DefendTeamGoal::is_striked_player(PlayerModel* player) const {
  return std::find(striked_players_.begin(), striked_players_.end(), player) !=
         striked_players_.end();
}

void DefendTeamGoal::update_ball_line_value() {
  ITeamMatch* match = team_->get_match();
  const ov::Goal* goal = team_->get_own_goal();
  BallModel* ball = team_->get_ball();
  // Each early return keeps the last value, so a missing object or a ball without a hit on the
  // circle does not make the line jump. Before the first hit the value is 0.
  if (!match || !match->get_field() || !goal || !ball) return;
  const court::tCircleHit hit = match->get_field()->intersect_circle(ball->get_position(), *goal);
  if (!hit.found) return;
  const int anchor = team_->get_side() == FS_LEFT ? 1 : 2;
  ball_line_value_ =
      match->get_field()->get_circle_value_by_position(Ogre::Vector2(hit.x, hit.z), anchor);
}

void DefendTeamGoal::select_defenders(std::vector<PlayerModel*>& line,
                                      std::vector<PlayerModel*>& advanced) {
  line = team_->get_field_players();
  advanced.clear();
  // Moves the first player, in the team's order, whose defence place has this identifier. If
  // nobody has it, the line simply stays longer. The erase invalidates the iterator, so the lambda
  // must return straight after it.
  auto move_first_on = [&](std::int32_t position) {
    for (auto it = line.begin(); it != line.end(); ++it)
      if (team_->get_formation_position(**it, TeamModel::FK_DEFENCE).identifier == position) {
        advanced.push_back(*it);
        line.erase(it);
        return;
      }
  };
  switch (team_->get_defense_tactic()) {
    case DT_5_1:
      move_first_on(proto::HML);
      break;
    case DT_3_2_1:
      move_first_on(proto::HL);
      move_first_on(proto::HR);
      move_first_on(proto::HML);
      break;
    default:
      break;
  }
  // From right to left by their defence places: each place is looked up
  // once, in the order the sort first needs them (the second player, then
  // the first, then the rest).
  if (line.size() < 2) return;
  std::vector<std::pair<float, PlayerModel*>>& across = across_;
  across.assign(line.size(), {0.0f, nullptr});
  auto place_of = [this, &line, &across](std::size_t i) {
    across[i] = {team_->get_formation_position(*line[i], TeamModel::FK_DEFENCE).position_2d.x,
                 line[i]};
  };
  // Index 1 exists because shorter lines have already returned.
  place_of(1);
  place_of(0);
  for (std::size_t i = 2; i < line.size(); ++i) place_of(i);
  // The sort must be stable: players with equal x keep the team's order, so they do not swap slots
  // from tick to tick.
  stable_sort_short(across.begin(), across.end(),
                    [](const std::pair<float, PlayerModel*>& a,
                       const std::pair<float, PlayerModel*>& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = across[i].second;
}

std::int32_t DefendTeamGoal::update(float /*dt*/) {
  update_ball_line_value();
  // Kept between ticks, so that a tick allocates nothing.
  std::vector<PlayerModel*>& line = line_;
  std::vector<PlayerModel*>& advanced = advanced_;
  select_defenders(line, advanced);
  const float radius = get_defence_radius();
  // With two or more players suspended nobody steps out: current holders go back to the line below
  // and no new one is sent.
  const bool short_handed = team_->count_suspended_players() >= 2;
  BallModel* ball = team_->get_ball();
  PlayerModel* holder = orders::ball_holder(*team_);
  const ov::Goal* own_goal = team_->get_own_goal();
  const Ogre::Vector2 goal_centre = own_goal ? own_goal->get_position_2d() : Ogre::Vector2::ZERO;
  const Ogre::Vector2 ball_at =
      ball ? Ogre::Vector2(ball->get_position().x, ball->get_position().z) : Ogre::Vector2::ZERO;

  int count = 0;
  bool holding = false;
  for (PlayerModel* p : line) {
    if (is_on_line_goal(orders::current_goal(*p))) {
      // A player who is holding is counted too, so his slot stays reserved and the others do not
      // shift while he is out.
      ++count;
      if (!orders::has(*p, AG_DEFEND) && !orders::has(*p, AG_HOLDENEMY))
        orders::give(*p, AG_DEFEND);
    }
    if (!orders::has(*p, AG_HOLDENEMY)) continue;
    if (short_handed) {
      orders::give(*p, AG_DEFEND);
      holding = false;
      continue;
    }
    holding = true;
    // The extra half metre stops the order from flickering at the edge: with a radius of 9.25 m a
    // carrier is picked up inside 9.25 m, but let go only when the ball is beyond 9.75 m.
    const float reach = radius + 0.5f;
    // While nobody has the ball, as during a pass, the hold stands. Once it is held again, the
    // defender is released if it is more than 2.5 m from him or out of reach of the goal.
    if (ball && ball->get_ball_holder() &&
        (orders::distance_2d_squared(p->get_position_2d(), ball_at) >
             HOLD_RELEASE_DISTANCE_SQUARED ||
         orders::distance_2d_squared(ball_at, goal_centre) > reach * reach)) {
      orders::give(*p, AG_DEFEND);
      holding = false;
    }
  }

  // A release in the loop above clears the flag, so another defender can take over the carrier in
  // the same tick.
  if (holder && holder->get_team() != team_ && !holding && !short_handed &&
      radius * radius > orders::distance_2d_squared(holder->get_position_2d(), goal_centre)) {
    const TeamModel::PlayerList& near =
        team_->get_player_list(TeamModel::PL_BY_POINT_DISTANCE, holder->get_position_2d());
    if (!near.empty()) {
      // The opponent is set up before the order is given, so the goal has its target when it
      // starts.
      agent_goal_setup().hold_enemy(*near.front(), holder, true);
      orders::give(*near.front(), AG_HOLDENEMY);
    }
  }

  int index = 0;
  for (PlayerModel* p : line)
    if (is_on_line_goal(orders::current_goal(*p))) {
      // Renewed every tick, since the count, the order and the ball value can all change. Index 0
      // is the player with the largest x; with six on the line the indexes run from 0 to 5.
      agent_goal_setup().defend(*p, index, count, ball_line_value_);
      ++index;
    }

  for (PlayerModel* p : advanced)
    if (!orders::has(*p, AG_INTERCEPTION)) {
      // Set up once, when the order is first given; a running interception is not touched. The
      // defence formation chose these players, but the place comes from the formation state each
      // has adopted.
      agent_goal_setup().intercept(
          *p, team_->get_formation_position(*p, TeamModel::FK_ADOPTED).position_2d);
      orders::give(*p, AG_INTERCEPTION);
    }

  // Ordered again whenever he is found without his goal, so he returns to it after doing something
  // else.
  if (PlayerModel* keeper = team_->get_keeper())
    if (!orders::has(*keeper, AG_KEEPER)) orders::give(*keeper, AG_KEEPER);
  return GOAL_RUNNING;
}

// --- Snapshot records ------------------------------------------------------------

void DefendTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  // The line and advanced lists are left out because the next update rebuilds them.
  write_flags(archive, {});
  archive.write<float>(ball_line_value_);
  record::write_players(archive, striked_players_);
}

void DefendTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  // The reads must follow the order of the writes: flags, ball value, struck players.
  read_flags(archive, 0);
  ball_line_value_ = replay::read_finite(archive, "a defence's ball line value");
  striked_players_ = record::read_players(archive, game, "a struck player");
}

}  // namespace ov::ai
