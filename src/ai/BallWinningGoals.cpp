#include "ai/BallWinningGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "ai/SituationInterpreter.h"
#include "engine/ReplayRecord.h"
#include "match/MatchBreakStates.h"
#include "match/MatchSetPieceStates.h"
#include "match/MatchSevenMeterStates.h"

#include "ai/AgentOrders.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <limits>

namespace ov::ai {

namespace {

constexpr float RESELECT_PERIOD = 0.125f;  // seconds
constexpr float TARGET_BONUS = 25.0f;
constexpr float RELAY_RANGE_SQUARED = 225.0f;  // 15 m
constexpr float NO_RELAY_SCORE = 100000.0f;
// The share of his squared distance the chosen player is rated by.
constexpr float CHOSEN_SHARE = 0.5f;

}  // namespace

// --- GetBallTeamGoal ---

GetBallTeamGoal::GetBallTeamGoal(TeamModel* team)
    : TeamGoal(team), ball_(team ? team->get_ball() : nullptr) {}

GetBallTeamGoal::~GetBallTeamGoal() = default;

void GetBallTeamGoal::listen(bool on) {
  if (listened_) listened_->remove_listener(this);
  listened_ = nullptr;
  if (on && ball_) {
    ball_->add_listener(this);
    listened_ = ball_;
  }
}

void GetBallTeamGoal::activate() {
  active_ = true;
  chosen_ = nullptr;
  select_timer_ = 0.0f;
  ball_bounced_ = false;
  if (custom_evaluator_)
    evaluator_ = custom_evaluator_;
  else
    evaluator_ = [this](TeamModel* team, PlayerModel* player) { return rate_player(team, player); };
  listen(true);
}

void GetBallTeamGoal::terminate() {
  if (team_)
    for (PlayerModel* p : team_->get_field_players()) orders::give_back_to_human(*p);
  if (chosen_) {
    orders::give_back_to_human(*chosen_);
    orders::give(*chosen_, AG_NONE);
  }
  custom_evaluator_ = nullptr;
  listen(false);
  active_ = false;
  take_human_players_ = false;
}

void GetBallTeamGoal::on_ball_event(std::int32_t event, BallCollector* /*collector*/) {
  if (event == BE_FLOOR) ball_bounced_ = true;
}

void GetBallTeamGoal::set_evaluator_callback(Evaluator evaluator) {
  if (active_)
    raise_invalid_state(__LINE__, __FILE__, "The evalutor must be set before the goal is activated",
                        "GetBallTeamGoal::set_evaluator_callback()");
  custom_evaluator_ = std::move(evaluator);
}

bool GetBallTeamGoal::may_be_sent(PlayerModel& player) {
  // One on his way off for a substitution takes no goals until he is off:
  // chosen, nobody went for the ball meanwhile.
  const PlayerAgentAI* agent = agent_of(player);
  return player.get_presence() == PlayerModel::PRESENCE_ON_COURT &&
         !player.is_serving_time_penalty() && (!agent || agent->accepts_goals());
}

GetBallTeamGoal::tRating GetBallTeamGoal::rate_player(TeamModel* /*team*/, PlayerModel* player) {
  const Ogre::Vector3 ball = ball_->get_position();
  const float a = (ball - player->get_position()).length();
  const Ogre::Vector3 predicted = ball + ball_->get_velocity() * (a * 0.25f);
  float d2 = orders::distance_2d_squared(player->get_position_2d(),
                                         Ogre::Vector2(predicted.x, predicted.z));
  // The one on his way keeps the job unless another is clearly nearer: a
  // new choice every few tenths of a second left nobody time to speed up.
  if (player == chosen_) d2 = d2 * CHOSEN_SHARE - 1.0f;
  return {player, -d2};
}

GetBallTeamGoal::tRating GetBallTeamGoal::get_min_predict_dist() {
  tRating best(nullptr, -std::numeric_limits<float>::max());
  const Evaluator& rate = evaluator_;
  for (PlayerModel* p : team_->get_player_list(TeamModel::PL_BY_BALL_DISTANCE)) {
    if (p->is_human_controlled() && !take_human_players_) continue;
    // A field player still on the bench (back from a suspension, not yet
    // in again) or sitting one out runs no goals: sent for a ball by the
    // side line he would hold the set piece up for ever.
    if (!may_be_sent(*p)) continue;
    const tRating r = rate(team_, p);
    if (!best.first || r.second > best.second) best = {p, r.second};
  }
  if (rate_keeper_)
    if (PlayerModel* keeper = team_->get_keeper()) {
      const tRating r = rate(team_, keeper);
      if (!best.first || r.second > best.second) best = {keeper, r.second};
    }
  // Without a candidate (every field player a human's) nobody is sent.
  return best;
}

void GetBallTeamGoal::select_player() {
  if (!evaluator_)
    evaluator_ = [this](TeamModel* team, PlayerModel* player) { return rate_player(team, player); };
  // A chosen player who has left the court, or sits out a suspension, runs
  // no goals any more; kept, he would hold the job for a ball by the bench
  // for ever.
  if (chosen_ && !may_be_sent(*chosen_)) {
    if (orders::current_goal(*chosen_) == AG_GETBALL || orders::next_goal(*chosen_) == AG_GETBALL)
      orders::give(*chosen_, AG_NONE);
    chosen_ = nullptr;
  }
  const tRating best = get_min_predict_dist();
  if (best.first && best.first != chosen_) {
    if (chosen_) {
      if (best.second > evaluator_(team_, chosen_).second) {
        orders::give(*chosen_, AG_NONE);
        orders::give_back_to_human(*chosen_);
        chosen_ = best.first;
      }
    } else {
      chosen_ = best.first;
    }
    if (chosen_->is_human_controlled() && take_human_players_) orders::take_from_human(*chosen_);
  }
  if (chosen_ && orders::current_goal(*chosen_) != AG_GETBALL) {
    agent_goal_setup().get_ball(*chosen_, ignore_goal_areas_, take_human_players_);
    orders::give(*chosen_, AG_GETBALL);
  }
}

std::int32_t GetBallTeamGoal::update(float dt) {
  bool force = ball_bounced_;
  ball_bounced_ = false;
  if (chosen_ && orders::current_goal(*chosen_) == orders::next_goal(*chosen_) &&
      orders::last_result(*chosen_) == GOAL_FAILED)
    force = true;

  select_timer_ -= dt;
  if (select_timer_ <= 0.0f || force) {
    ITeamMatch* match = team_->get_match();
    const eMatchStateId state = match ? match->get_current_state_id() : MS_NONE;
    const TeamModel* enemy = team_->get_enemy_team();
    const int enemy_side =
        enemy ? enemy->get_side() : (team_->get_side() == FS_LEFT ? FS_RIGHT : FS_LEFT);
    if (!match || (state != MS_PLAYING && state != MS_GOALTHROW)) {
      select_player();
    } else if (!ignore_goal_areas_ && !ball_->get_ball_holder() && team_->get_keeper() &&
               ball_->is_in_goal_area(team_->get_side())) {
      chosen_ = team_->get_keeper();
      orders::give(*chosen_, AG_GETBALL);
    } else if (!ignore_goal_areas_ && ball_->is_in_goal_area(enemy_side)) {
      terminate();
      return GOAL_FAILED;
    } else {
      select_player();
    }
    select_timer_ = RESELECT_PERIOD;
  }

  for (PlayerModel* p : team_->get_field_players())
    if (p != chosen_ && orders::current_goal(*p) == AG_GETBALL) orders::give(*p, AG_NONE);

  if (!chosen_) {
    // Nobody may go for the ball: done rather than waiting for ever.
    terminate();
    return GOAL_COMPLETED;
  }
  if (orders::current_goal(*chosen_) == AG_GETBALL || orders::next_goal(*chosen_) == AG_GETBALL)
    return GOAL_RUNNING;
  terminate();
  return GOAL_COMPLETED;
}

// --- GetBallToPlayerGoal ---

GetBallToPlayerGoal::GetBallToPlayerGoal(TeamModel* team) : TeamGoal(team), get_ball_(team) {}

GetBallTeamGoal::tRating GetBallToPlayerGoal::rate_with_target_bonus(TeamModel* team,
                                                                     PlayerModel* player) {
  GetBallTeamGoal::tRating r = get_ball_.rate_player(team, player);
  if (player == target_player_ && target_bonus_) r.second += TARGET_BONUS;
  return r;
}

void GetBallToPlayerGoal::activate() {
  active_ = true;
  if (!get_ball_.is_active()) {
    if (custom_evaluator_)
      get_ball_.set_evaluator_callback(custom_evaluator_);
    else
      get_ball_.set_evaluator_callback([this](TeamModel* team, PlayerModel* player) {
        return rate_with_target_bonus(team, player);
      });
  }
}

void GetBallToPlayerGoal::terminate() {
  get_ball_.terminate();
  quick_pass_ = false;
  custom_evaluator_ = nullptr;
  active_ = false;
}

std::int32_t GetBallToPlayerGoal::update(float dt) {
  BallModel* ball = team_->get_ball();
  if (!ball) return GOAL_RUNNING;
  if (ball->get_ball_owner() != static_cast<IBallTeam*>(team_)) {
    if (!get_ball_.is_active()) {
      // The embedded goal drops its evaluator when it ends: give it again,
      // so that the target keeps his bonus on every new attempt.
      if (custom_evaluator_)
        get_ball_.set_evaluator_callback(custom_evaluator_);
      else
        get_ball_.set_evaluator_callback([this](TeamModel* team, PlayerModel* player) {
          return rate_with_target_bonus(team, player);
        });
      get_ball_.activate();
    }
    get_ball_.update(dt);
    return GOAL_RUNNING;
  }

  PlayerModel* h = orders::ball_holder(*team_);
  if (h && h == target_player_) {
    terminate();
    return GOAL_COMPLETED;
  }
  if (!h || !target_player_ || orders::has(*h, AG_PASS)) return GOAL_RUNNING;

  const Ogre::Vector2 from = h->get_position_2d();
  const Ogre::Vector2 to = target_player_->get_position_2d();
  const float d2 = orders::distance_2d_squared(from, to);
  PlayerModel* receiver = target_player_;
  if (d2 >= RELAY_RANGE_SQUARED && !direct_pass_) {
    PlayerModel* relay = nullptr;
    float best = NO_RELAY_SCORE;
    for (PlayerModel* p : team_->get_players()) {
      // Players on the bench are no relays.
      if (p != h && p->get_presence() != PlayerModel::PRESENCE_ON_COURT) continue;
      if (orders::has(*p, AG_INTERCHANGE)) continue;
      const Ogre::Vector2 at = p->get_position_2d();
      const float leg = orders::distance_2d_squared(at, from);
      if (leg >= RELAY_RANGE_SQUARED) continue;
      const float score = leg + orders::distance_2d_squared(at, to);
      if (score < best) {
        best = score;
        relay = p;
      }
    }
    if (!relay && !team_->get_players().empty()) relay = team_->get_players().front();
    receiver = (relay && relay != h) ? relay : target_player_;
  }
  tPassOrder order;
  order.receiver = receiver;
  order.quick = quick_pass_;
  agent_goal_setup().pass(*h, order);
  orders::give(*h, AG_PASS);
  return GOAL_RUNNING;
}

// --- Snapshot records ------------------------------------------------------------

void GetBallTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {listened_ != nullptr, ball_bounced_, ignore_goal_areas_, rate_keeper_,
                        take_human_players_, static_cast<bool>(evaluator_)});
  archive.write<std::int32_t>(replay::id_of(ball_));
  record::write_player(archive, chosen_);
  archive.write<float>(select_timer_);
}

void GetBallTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 6);
  BallModel* ball = replay::read_model<BallModel>(archive, game, true, "a team goal's ball");
  PlayerModel* chosen = record::read_player(archive, game, "a chosen player");
  const float timer = replay::read_finite(archive, "a selection timer");
  if (listened_) listened_->remove_listener(this);
  listened_ = nullptr;
  ball_ = ball;
  if ((flags & 1u) && ball_) {
    ball_->add_listener(this);
    listened_ = ball_;
  }
  ball_bounced_ = flags & 2u;
  ignore_goal_areas_ = flags & 4u;
  rate_keeper_ = flags & 8u;
  take_human_players_ = flags & 16u;
  chosen_ = chosen;
  select_timer_ = timer;
  // An enclosing goal gives its own evaluator back (see GetBallToPlayerGoal).
  custom_evaluator_ = nullptr;
  if (flags & 32u)
    evaluator_ = [this](TeamModel* team, PlayerModel* player) { return rate_player(team, player); };
  else
    evaluator_ = nullptr;
}

void GetBallToPlayerGoal::write_replay_state(qapf::tArchive& archive) const {
  // Only this goal gives the embedded one an evaluator in a match.
  write_flags(archive, {quick_pass_, static_cast<bool>(get_ball_.custom_evaluator_)});
  record::write_player(archive, target_player_);
  get_ball_.write_replay_state(archive);
}

void GetBallToPlayerGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 2);
  target_player_ = record::read_player(archive, game, "a target player");
  get_ball_.read_replay_state(archive, game);
  quick_pass_ = flags & 1u;
  if (flags & 2u) {
    get_ball_.custom_evaluator_ = [this](TeamModel* team, PlayerModel* player) {
      return rate_with_target_bonus(team, player);
    };
    // A running embedded goal took it up at its activation.
    if (get_ball_.active_ && get_ball_.evaluator_)
      get_ball_.evaluator_ = get_ball_.custom_evaluator_;
  }
}

}  // namespace ov::ai
