/*
 * Ties a team's human controllers to the players they steer and turns their keys into passes and
 * player switches. The update watches the ball's holder, gives a human without a marked player a
 * new one, completes a switch the ball event left pending, and ends a pass key held too long. A
 * pass starts as a claim when the key goes down; when the claim ends, the match state decides
 * whether the human throws where he aims or calls for the ball. Marks, claims and passes are
 * raised as commands, so that a replay repeats them.
 */
#include "match/TeamController.h"

#include "action/Block.h"
#include "action/Pass.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "data/PlayerEntry.h"
#include "engine/BasicGame.h"
#include "engine/RecordableGame.h"
#include "match/ClaimCommando.h"
#include "match/MatchModel.h"
#include "match/MatchSetPieceStates.h"
#include "movement/Heading.h"
#include "player/LookatInterestManager.h"
#include "player/PlayerCommandos.h"
#include "player/PlayerModel.h"
#include "player/PlayerSort.h"
#include "player/TeamMatch.h"

#include <qapf/LogStream.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ov {

namespace {

// Compared with squared distances, so it reaches about 316 units; a human whose player is farther
// from the ball is not chosen by distance.
constexpr float BEST_DISTANCE = 100000.0f;

eMatchStateId state_of(const TeamModel* team) {
  const ITeamMatch* match = team ? team->get_match() : nullptr;
  return match ? match->get_current_state_id() : MS_NONE;
}

RecordHelper* claim_of(const TeamModel* team) {
  auto* game = team ? dynamic_cast<BasicGame*>(team->get_environment()) : nullptr;
  return game ? game->get_record_helper() : nullptr;
}

IHumanMatchControl* human_of(const qapf::SmartPtr<IGameController>& controller) {
  return dynamic_cast<IHumanMatchControl*>(controller.get());
}

// Raises a command for the target in its game, due now.
template <class C, class T, class... Args>
void raise_now(T* target, Args&&... args) {
  // The command's constructor must take the target first and a time last, which is the trailing
  // 0.0f. Without a target or a game nothing is raised, and the caller is not told.
  BasicGame* game = target ? target->get_game() : nullptr;
  if (!game) return;
  qapf::SmartPtr<GameCommand> command(new C(target, std::forward<Args>(args)..., 0.0f));
  game->raise_command(command, false);
}

// The team's field players into `list`, sorted by `key` as the team sorts
// its own list (stable, smaller first by `before`). The team's list is
// left alone: its order is the match's state, and the computer reads it.
template <class Key, class Before>
void sorted_copy(const TeamModel& team, TeamModel::PlayerList& list, Key key, Before before) {
  list = team.get_field_players();
  sort_players(list, key, before);
}

// Phase 2 of a throw-in or free throw: the set piece may be taken.
bool set_piece_ready(const TeamModel* team) {
  auto* match = team ? dynamic_cast<MatchModel*>(team->get_match()) : nullptr;
  MatchState* state = match ? match->get_current_state() : nullptr;
  if (auto* throwin = dynamic_cast<MatchStateThrowin*>(state)) return throwin->get_phase() == 2;
  if (auto* free_throw = dynamic_cast<MatchStateFreeThrow*>(state))
    return free_throw->get_phase() == 2;
  return false;
}

}  // namespace

TeamController::TeamController(TeamModel& team, const tTeamControllerSetup& setup,
                               IMatchControllerFactory& factory)
    : GameController<TeamModel>(qapf::SmartPtr<qapf::GenericModel>(&team)), factory_(factory) {
  candidates_.reserve(16);
  spare_.reserve(SPARE_COMMANDS);
  // this-> is needed here: the parameter of the same name hides the method.
  this->setup(setup);
}

TeamController::~TeamController() {
  // The game may still hold the controllers after this object is gone, so their pointer back to it
  // is cleared.
  for (const auto& controller : humans_)
    if (IHumanMatchControl* human = human_of(controller)) human->set_team_input(nullptr);
}

IHumanMatchControl* TeamController::get_human(std::size_t index) const {
  return index < humans_.size() ? human_of(humans_[index]) : nullptr;
}

// Earlier entries win; a marker that is taken, below 1 or equal to STATE_HOLDS_BALL is replaced by
// the lowest free one. Wanted {3, 3} with {1} taken gives {3, 2}, provided 2 is not
// STATE_HOLDS_BALL. The result keeps the order and length of wanted, which setup relies on when it
// indexes by entry.
std::vector<std::int32_t> TeamController::unique_markers(const std::vector<std::int32_t>& wanted,
                                                         const std::vector<std::int32_t>& taken) {
  std::vector<std::int32_t> used = taken;
  std::vector<std::int32_t> result;
  result.reserve(wanted.size());
  auto free_marker = [&used](std::int32_t marker) {
    return marker >= 1 && marker != PlayerModel::STATE_HOLDS_BALL &&
           std::find(used.begin(), used.end(), marker) == used.end();
  };
  for (std::int32_t marker : wanted) {
    if (!free_marker(marker)) {
      marker = 1;
      while (!free_marker(marker)) ++marker;
    }
    used.push_back(marker);
    result.push_back(marker);
  }
  return result;
}

std::vector<std::int32_t> TeamController::enemy_markers() const {
  TeamModel* team = get_team();
  ITeamMatch* match = team ? team->get_match() : nullptr;
  TeamModel* enemy = team ? team->get_enemy_team() : nullptr;
  if (!enemy && match)
    enemy = match->get_home_team() == team ? match->get_visitor_team() : match->get_home_team();
  if (!enemy) return {};
  for (const auto& controller : enemy->get_controllers())
    if (auto* other = dynamic_cast<TeamController*>(controller.get())) return other->markers_;
  return {};
}

void TeamController::remove_humans() {
  qapf::Environment* game = get_team() ? get_team()->get_environment() : nullptr;
  // A claim one of them holds goes with him.
  if (human_of_claim()) set_claim(0, 0);
  claim_held_ = false;
  for (const auto& controller : humans_) {
    IHumanMatchControl* human = human_of(controller);
    PlayerModel* player = human ? human->get_steered_player() : nullptr;
    if (player) {
      raise_now<PlayerModel::MarkerCommando>(player, std::int32_t{0});
      hand_over(*player, HumanControlCommando::TC_RELEASE);
    }
    if (human) human->set_team_input(nullptr);
    if (game)
      game->remove_controller(controller.get());
    else
      controller->set_model(nullptr, false);
  }
  // Cleared after the claim and the players are released, because human_of_claim and the loop
  // above still search this list.
  humans_.clear();
  markers_.clear();
  // pending_human_ and last_receiver_ point at controllers just dropped and would dangle.
  pending_human_ = nullptr;
  pending_player_ = nullptr;
  last_receiver_ = nullptr;
}

void TeamController::setup(const tTeamControllerSetup& setup) {
  remove_humans();
  setup_ = setup;
  std::vector<std::int32_t> wanted;
  for (const tControllerEntry& entry : setup.team.controllers) wanted.push_back(entry.marker);
  markers_ = unique_markers(wanted, enemy_markers());
  for (std::size_t i = 0; i < setup.team.controllers.size(); ++i) {
    const tControllerEntry& entry = setup.team.controllers[i];
    tHumanControllerSetup human_setup;
    human_setup.services = setup.services.human_control;
    human_setup.device = entry.device;
    human_setup.marker = markers_[i];
    human_setup.key_map = entry.key_map;
    human_setup.callback = setup.callback;
    qapf::SmartPtr<IGameController> controller =
        factory_.create_human_match_controller(human_setup);
    IHumanMatchControl* human = human_of(controller);
    // An entry for which the factory gives no match control is left out, so humans_ can be shorter
    // than markers_ and the same index may mean different entries in the two.
    if (!human) continue;
    human->set_team_input(this);
    humans_.push_back(controller);
    if (qapf::Environment* game = get_team() ? get_team()->get_environment() : nullptr)
      game->add_controller(controller.get());
    // The humans choose one after another: hand_over marks the chosen player at once, so the next
    // human passes him over.
    give_first_player(*human);
  }
}

void TeamController::give_first_player(IHumanMatchControl& human) {
  TeamModel* team = get_team();
  if (!team) return;
  BallModel* ball = team->get_ball();
  const eMatchStateId state = state_of(team);
  // When the team owns the ball its last toucher is preferred, except at a throw-in or goal throw,
  // where the search below decides.
  if (ball && ball->get_ball_owner() == team && state != MS_THROWIN && state != MS_GOALTHROW) {
    auto* toucher = dynamic_cast<PlayerModel*>(ball->get_last_toucher());
    if (toucher && toucher->get_team() == team && !toucher->is_human_controlled()) {
      change_player(human, *toucher, true);
      return;
    }
  }
  // Takes the first free player with an enabled agent in the list's own order. If there is none
  // the human stays without a player, and update tries again.
  for (PlayerModel* player : team->get_player_list(TeamModel::PL_UNSORTED)) {
    if (!player->is_human_controlled() && player->is_agent_enabled()) {
      change_player(human, *player, true);
      return;
    }
  }
}

bool TeamController::drives_any_player() const {
  for (const auto& controller : humans_)
    if (IHumanMatchControl* human = human_of(controller))
      if (human->get_steered_player()) return true;
  return false;
}

void TeamController::update(float) {
  TeamModel* team = get_team();
  if (!team) return;
  // The ball's holder is watched here: a change since the last tick is the
  // ball event.
  if (BallModel* ball = team->get_ball()) {
    BallCollector* holder = ball->get_ball_holder();
    if (holder != seen_holder_) {
      // A ball held by nobody raises no event but is remembered, so the same player catching it
      // again counts as a new change.
      seen_holder_ = holder;
      if (holder) on_ball_holder_changed(holder);
    }
  }
  for (const auto& controller : humans_) {
    IHumanMatchControl* human = human_of(controller);
    PlayerModel* player = human ? human->get_steered_player() : nullptr;
    if (!human || (player && player->is_human_controlled())) continue;
    // A human whose player was taken from him (or who has none) gets the
    // nearest free team-mate.
    select_next_player(*human, false);
  }
  if (pending_human_ && pending_player_) {
    IHumanMatchControl* human = pending_human_;
    PlayerModel* player = pending_player_;
    pending_human_ = nullptr;
    pending_player_ = nullptr;
    // change_player refuses a player marked as steered, and on_ball_holder_changed marked this one
    // to reserve him, so the mark has to come off first.
    hand_over(*player, HumanControlCommando::TC_RELEASE);
    change_player(*human, *player, true);
  }
  if (claim_held_) {
    RecordHelper* claim = claim_of(team);
    // Holding the key up to LONG_PASS throws without waiting for its release; release_pass then
    // sees a long press.
    if (claim && claim->hold_time >= LONG_PASS)
      if (IHumanMatchControl* human = human_of_claim()) release_pass(*human);
  }
}

IHumanMatchControl* TeamController::human_of_claim() const {
  RecordHelper* claim = claim_of(get_team());
  if (!claim || claim->holder == 0) return nullptr;
  for (const auto& controller : humans_)
    if (IHumanMatchControl* human = human_of(controller))
      if (human->get_claim_id() == claim->holder) return human;
  return nullptr;
}

void TeamController::set_claim(std::int32_t holder, std::int32_t kind) {
  RecordHelper* claim = claim_of(get_team());
  BasicGame* game = claim ? claim->get_game() : nullptr;
  if (!game) return;
  // A command, so that a replay sets the same; the one kept is used again
  // once nothing else holds it (kept and here make a count of 2).
  qapf::SmartPtr<GameCommand> command = claim_command_;
  if (command && command->get_ref_count() == 2) {
    *static_cast<ClaimCommando*>(command.get()) = ClaimCommando(claim, holder, kind);
  } else {
    // A command still held elsewhere must keep its values: a start and a release raised before it
    // runs need one each.
    command = new ClaimCommando(claim, holder, kind);
    claim_command_ = command;
  }
  game->raise_command(command, false);
}

void TeamController::select_next_player(IHumanPlayerControl& controller, bool pass_on) {
  auto* human = dynamic_cast<IHumanMatchControl*>(&controller);
  TeamModel* team = get_team();
  if (!human || !team) return;
  const PlayerModel* current = human->get_steered_player();
  if (BallModel* ball = team->get_ball()) {
    const Ogre::Vector3 at = ball->get_position();
    sorted_copy(
        *team, candidates_, [&](PlayerModel* p) { return p->get_position().squaredDistance(at); },
        [](float a, float b) { return a < b; });
  } else {
    candidates_ = team->get_field_players();
  }
  for (PlayerModel* player : candidates_) {
    // Skipping the current player lets a press move on. With team-mates at 2, 3 and 5 from the
    // ball and the nearest one steered, the choice is the one at 3; the next press goes back to
    // the one at 2, who is free again.
    if (player == current || !player->is_controllable() || player->is_human_controlled()) continue;
    change_player(*human, *player, pass_on);
    return;
  }
}

void TeamController::change_player(PlayerModel& player, bool pass_on) {
  IHumanMatchControl* human = get_human(0);
  if (!human) return;
  // The simulation asks (a seven-metre thrower or keeper): the controller
  // follows at once, the game's changes wait for the next tick as commands,
  // so that a playback takes them from its recording; the controllers it
  // has then do not steer what they steered live.
  struct tDefer {
    TeamController& team;
    RecordableGame* game;
    // deferring_ is set even without a RecordableGame: hand_over then raises its command and
    // leaves the mark alone.
    tDefer(TeamController& team, RecordableGame* game) : team(team), game(game) {
      team.deferring_ = true;
      if (game) game->defer_commands(true);
    }
    // Runs also when change_player throws, so the deferral cannot stay on.
    ~tDefer() {
      team.deferring_ = false;
      if (game) game->defer_commands(false);
    }
  } defer(*this, dynamic_cast<RecordableGame*>(player.get_environment()));
  change_player(*human, player, pass_on);
}

void TeamController::change_player(IHumanMatchControl& human, PlayerModel& player, bool pass_on) {
  // Callers have to check or release the player beforehand. The test comes before any change, so
  // on an exception the steering is as it was.
  if (player.is_human_controlled())
    raise_invalid_parameters(
        __LINE__, __FILE__,
        "couldnt execute change_player: new_model is already controlley by a human",
        "TeamController");
  PlayerModel* old = human.get_steered_player();
  // With pass_on a ball holder is not left: the call returns silently and the human keeps his old
  // player.
  if (old && old->holds_ball() && pass_on) return;
  auto* controller = dynamic_cast<IGameController*>(&human);
  if (!controller) return;
  controller->set_model(qapf::SmartPtr<qapf::GenericModel>(&player), false);
  // The old player is let go before the new one is taken. If both are the same he is not released,
  // just taken again.
  if (old && old != &player) hand_over(*old, HumanControlCommando::TC_RELEASE_STOPPING);
  hand_over(player, HumanControlCommando::TC_TAKE_LOOKING);
}

void TeamController::hand_over(PlayerModel& player, std::int32_t mode) {
  // A command, so that a replay repeats it; one no longer held elsewhere is
  // used again (the spare list alone makes a count of 2).
  if (BasicGame* game = player.get_game()) {
    qapf::SmartPtr<GameCommand> command;
    for (const qapf::SmartPtr<GameCommand>& kept : spare_)
      if (kept->get_ref_count() == 2) {
        command = kept;
        break;
      }
    if (command) {
      *static_cast<HumanControlCommando*>(command.get()) = HumanControlCommando(&player, mode);
    } else {
      command = new HumanControlCommando(&player, mode);
      if (spare_.size() < SPARE_COMMANDS) spare_.push_back(command);
    }
    game->raise_command(command, false);
  }
  // Raised between ticks it waits for the next one; the mark is then set at
  // once as well, so that the next choice sees it (not when the simulation
  // asked: see change_player).
  if (deferring_) return;
  // Relies on the order of the modes: those that take are numbered from TC_TAKE up, those that
  // release below it.
  const bool take = mode >= HumanControlCommando::TC_TAKE;
  if (player.is_human_controlled() != take) HumanControlCommando::apply(player, mode);
}

void TeamController::pass_ball(const tPassParameter& pass) {
  if (!pass.receiver || !pass.giver)
    raise_invalid_state(__LINE__, __FILE__, "PassParameter NULL Pointer Exception",
                        "TeamController::pass_ball()");
  if (pass.receiver == pass.giver)
    raise_invalid_state(__LINE__, __FILE__,
                        "Pass Receiver and Pass giver are the same, this isnt allowed.",
                        "TeamController::pass_ball()");
  raise_now<PlayerModel::PassBallCommando>(pass.giver, pass);
}

void TeamController::on_team_key(IHumanMatchControl& from, int key, bool pressed) {
  TeamModel* team = get_team();
  if (!team || !team->is_active()) return;
  if (pressed) {
    switch (key) {
      case TK_ATTACK_PASS:
        // The kind is remembered at the press, because the pass itself is built when the claim
        // ends.
        pass_kind_ = 1;
        start_pass_claim(from);
        break;
      case TK_PASS:
        pass_kind_ = 0;
        start_pass_claim(from);
        break;
      case TK_SELECT_PLAYER:
        if (state_of(team) != MS_7MTHROW) select_next_player(from, true);
        break;
      default:
        break;
    }
  } else if (key == TK_PASS) {
    release_pass(from);
  }
}

void TeamController::start_pass_claim(IHumanMatchControl& human) {
  RecordHelper* claim = claim_of(get_team());
  PlayerModel* player = human.get_steered_player();
  const std::int32_t id = human.get_claim_id();
  // An id of 0 stands for no holder in the claim, so a human with that id cannot start one.
  if (!claim || !human.is_steering() || !player || id == 0) return;
  BallModel* ball = player->get_ball();
  if (!ball || ball->get_ball_owner() != player->get_team()) return;
  // A claim held by another controller is kept.
  if (claim->holder != 0 && claim->holder != id) return;
  set_claim(id, 0);
  human.set_input_mode(IHumanMatchControl::IM_AIM);
  // Tells a press made in this team from a claim of another controller when release_pass decides
  // whether to throw.
  claim_held_ = true;
}

void TeamController::release_pass(IHumanMatchControl& human) {
  RecordHelper* claim = claim_of(get_team());
  if (!claim || claim->holder == 0) return;
  // Read before the claim is cleared below, since the length of the press picks the receiver in
  // aimed_pass.
  const bool long_press = claim->hold_time >= LONG_PASS;
  if (IHumanMatchControl* holder = human_of_claim())
    holder->set_input_mode(IHumanMatchControl::IM_MOVE);
  set_claim(0, 0);
  // One press gives one pass: once update has ended a long press, letting go of the key throws
  // nothing more.
  if (!claim_held_) return;
  claim_held_ = false;
  PlayerModel* player = human.get_steered_player();
  if (!player) return;
  switch (state_of(get_team())) {
    case MS_PLAYING:
    case MS_KICKOFF:
      aimed_pass(human, long_press);
      break;
    case MS_GOALTHROW:
      // The keeper the human steers throws the ball out himself.
      if (player->holds_ball()) aimed_pass(human, long_press, true);
      break;
    case MS_THROWIN:
    case MS_FREETHROW: {
      BallModel* ball = player->get_ball();
      auto* taker = ball ? dynamic_cast<PlayerModel*>(ball->get_ball_holder()) : nullptr;
      if (!taker || taker->get_team() != player->get_team() || !set_piece_ready(get_team())) break;
      // The human taking the set piece himself passes where he aims.
      if (taker == player) {
        aimed_pass(human, long_press, true);
        break;
      }
      // Otherwise he calls for the ball from the team-mate taking it.
      if (taker->get_look_at().get_lock() == 2)
        raise_now<LookUnlockCommando>(taker, std::int32_t{2});
      tPassParameter pass;
      pass.receiver = player;
      pass.giver = taker;
      pass.kind = pass_kind_;
      pass.first = true;
      pass.quick = true;
      pass_ball(pass);
      break;
    }
    default:
      break;
  }
}

void TeamController::aimed_pass(IHumanMatchControl& human, bool long_press, bool set_piece) {
  PlayerModel* giver = human.get_steered_player();
  TeamModel* team = get_team();
  if (!giver || !team || !giver->get_ball()) return;
  Ogre::Vector2 aim = human.get_aim();
  // No arrow held: along the way he faces, so that a tap finds the
  // team-mate in front of him.
  if (aim == Ogre::Vector2::ZERO)
    aim = movement::direction_of_degrees(giver->get_motion().get_heading_angle());
  Ogre::Vector3 direction(aim.x, 0.0f, aim.y);
  direction.normalise();
  const Ogre::Vector3 origin = giver->get_position();
  // The team's own sort along a direction, on a copy.
  const float length = direction.length();
  const Ogre::Vector3 unit = length > 0.0f ? direction / length : Ogre::Vector3::ZERO;
  sorted_copy(
      *team, candidates_,
      [&](PlayerModel* p) {
        // Ogre multiplies vectors component by component. With the direction (1, 0, 0) a team-mate
        // 5 ahead and 3 aside gives (-5, 0, 0) and the key 25, so the sideways part falls out. One
        // standing 5 behind gets 25 as well; the cones rule him out later.
        return ((origin - p->get_position()) * unit * direction).squaredLength();
      },
      [](float a, float b) {
        // Zero goes last: it is the key of the steered player himself, who would otherwise lead
        // the list. Two zeros compare as equal, which the sort needs for a consistent order.
        if (a == 0.0f) return false;
        if (b == 0.0f) return true;
        return a < b;
      });
  if (giver->get_current_action_id() == action::AT_PASS) {
    auto* running = dynamic_cast<action::Pass*>(giver->get_current_action());
    if (!running || !running->get_params().receiver) return;
    // While his pass is under way, the new one is planned for its receiver, who becomes the giver.
    // Origin, direction and order still come from the steered player.
    giver = running->get_params().receiver;
    if (giver->is_human_controlled()) return;
  }
  PlayerModel* receiver = choose_in_cones(candidates_, giver, origin, direction, long_press);
  if (!receiver) {
    g_log << "Kein Pass receiver" << qapf::logging::info;
    return;
  }
  tPassParameter pass;
  pass.receiver = receiver;
  pass.giver = giver;
  pass.kind = pass_kind_;
  pass.first = set_piece;
  pass.quick = set_piece;
  // A taker whose look is held on his spot looks where he passes.
  if (set_piece && giver->get_look_at().get_lock() == 2)
    raise_now<LookUnlockCommando>(giver, std::int32_t{2});
  pass_ball(pass);
  g_log << "Human pass: " << giver->get_entry().get_short_name() << " to "
        << receiver->get_entry().get_short_name() << qapf::logging::info;
}

PlayerModel* TeamController::choose_in_cones(const TeamModel::PlayerList& candidates,
                                             const PlayerModel* excluded,
                                             const Ogre::Vector3& origin,
                                             const Ogre::Vector3& direction, bool second) {
  // The cone is the angle to either side of the aim and doubles until someone is found: a start of
  // 20 would try 20, 40 and 80 degrees and stop before 160. PASS_CONE must be above 0, or the loop
  // would not end.
  for (float cone = PASS_CONE; cone <= 90.0f; cone *= 2.0f) {
    bool skip_first = second;
    PlayerModel* remembered = nullptr;
    for (PlayerModel* candidate : candidates) {
      if (candidate == excluded) continue;
      const Ogre::Vector3 to = candidate->get_position() - origin;
      const float lengths = to.length() * direction.length();
      // Skips a candidate standing on the origin, such as the steered player when the giver is
      // someone else, and keeps the division below off zero.
      if (lengths <= 0.0f) continue;
      // Rounding can push the quotient just past 1, where acos gives NaN. NaN > cone is false, so
      // without the clamp such a candidate would count as inside at any angle.
      const float cosine = std::max(-1.0f, std::min(1.0f, to.dotProduct(direction) / lengths));
      const float angle = Ogre::Radian(std::acos(cosine)).valueDegrees();
      if (angle > cone) continue;
      // With second set, the first hit is kept in reserve and the next one in the same cone
      // replaces it. Take A at 5 degrees, B at 25 and a cone of 10: A alone is inside and is
      // returned, and the wider cone that would hold B is not tried.
      remembered = candidate;
      if (!skip_first) break;
      skip_first = false;
    }
    if (remembered) return remembered;
  }
  return nullptr;
}

void TeamController::on_ball_holder_changed(BallCollector* holder) {
  auto* player = dynamic_cast<PlayerModel*>(holder);
  auto controller_of = [this](const PlayerModel* p) -> IHumanMatchControl* {
    for (const auto& controller : humans_)
      if (IHumanMatchControl* human = human_of(controller))
        if (p && human->get_steered_player() == p) return human;
    return nullptr;
  };
  if (!player || humans_.empty()) {
    last_receiver_ = controller_of(player);
    return;
  }
  const eMatchStateId state = state_of(get_team());
  // Outside open play and kick-off the holder's controller is noted, but nobody is switched.
  if (state != MS_PLAYING && state != MS_KICKOFF) {
    last_receiver_ = controller_of(player);
    return;
  }
  // A catch by the other team or by a player already steered ends here and leaves last_receiver_
  // as it was.
  if (!player->holds_ball() || player->is_human_controlled() || player->get_team() != get_team())
    return;
  IHumanMatchControl* chosen = nullptr;
  float best = BEST_DISTANCE;
  const Ogre::Vector3 ball = player->get_ball()->get_position();
  for (const auto& controller : humans_) {
    IHumanMatchControl* human = human_of(controller);
    if (!human) continue;
    PlayerModel* steered = human->get_steered_player();
    // A human with no player takes the holder at once, whatever the distances.
    if (!steered) {
      chosen = human;
      break;
    }
    // With several humans the last receiver sits out, so steering moves between them: of two, the
    // other is chosen even if his player is farther away. A lone human is eligible each time.
    const bool eligible = humans_.size() == 1 || human != last_receiver_;
    const float d = ball.squaredDistance(steered->get_position());
    if (d < best && eligible) {
      best = d;
      chosen = human;
    }
  }
  if (!chosen) return;
  // A switch still waiting gives its player back, so he is not left marked
  // as steered with no controller.
  if (pending_player_ && pending_player_ != player && controller_of(pending_player_) == nullptr)
    hand_over(*pending_player_, HumanControlCommando::TC_RELEASE);
  pending_human_ = chosen;
  pending_player_ = player;
  last_receiver_ = chosen;
  // The mark keeps select_next_player from giving him to someone else until update completes the
  // switch with the pending pair.
  hand_over(*player, HumanControlCommando::TC_TAKE);
}

}  // namespace ov
