/*
 * Runs one team: it creates the players of the line-up, places them by formation, passes on state
 * and tactic changes, and answers questions about passes, shots and positions. setup_players must
 * run first, because the formation is mapped onto the players it creates. From then on three
 * things describe who plays: the formation's actual players, field_players_ and each player's
 * presence; substitutions, penalties and disqualifications have to keep them in step.
 * field_players_ is also sorted in place by some queries, so its order carries no lasting meaning.
 */
#include "player/TeamModel.h"

#include "engine/ReplayRecord.h"

#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "data/PlayerEntry.h"
#include "data/TeamEntry.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "player/HumanControl.h"
#include "player/PlayerModel.h"
#include "player/PlayerScripts.h"
#include "player/PlayerSort.h"
#include "player/ShotChoice.h"
#include "player/TeamMatch.h"

#include <qapf/ClassRegistry.h>
#include <qapf/Environment.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <sstream>

namespace ov {

// The result is also the key by which set_defense_tactic looks up its preset, so the spelling has
// to match the names in the formation list.
const char* get_defense_tactic_name(eDefenseTactic tactic) {
  switch (tactic) {
    case DT_5_1:
      return "5:1";
    case DT_3_2_1:
      return "3:2:1";
    default:
      return "6:0";
  }
}

namespace {

// The result is never null: without a factory, or when the factory creates nothing, a NullTeamAI
// stands in. That is why update can call the AI without a check.
std::unique_ptr<ITeamAI> make_team_ai(IAgentFactory* agents, TeamModel& team) {
  std::unique_ptr<ITeamAI> ai = agents ? agents->create_team_ai(team) : nullptr;
  return ai ? std::move(ai) : std::make_unique<NullTeamAI>();
}

bool less(float a, float b) {
  return a < b;
}

}  // namespace

// --- Construction --------------------------------------------------------------

TeamModel::TeamModel(qapf::Environment* game, const tTeamModelSetup& setup,
                     const movement::tMovementParametrics* motion_parameters)
    : Model(game),
      kit_flag_(setup.kit_flag),
      name_(setup.team_entry ? setup.team_entry->get_name() : std::string()),
      match_(setup.match),
      tunables_(setup.tunables),
      ball_(setup.ball),
      side_(setup.side),
      formation_list_(setup.formation_list),
      line_up_(setup.line_up),
      // Before the first change: the home team attacks, the visitor defends.
      state_(setup.home ? TS_ATTACK : TS_DEFEND),
      team_entry_(setup.team_entry),
      motion_parameters_(motion_parameters),
      agents_(setup.agents) {
  // Made in the body, after the initialiser list, because the factory receives this team and may
  // read its members.
  team_ai_ = make_team_ai(agents_, *this);
  ratings_.reserve(16);
}

TeamModel::TeamModel(qapf::Environment* game) : Model(game), name_("DONT USE THIS CONSTRUCTOR") {
  team_ai_ = make_team_ai(nullptr, *this);
  ratings_.reserve(16);
}

TeamModel::~TeamModel() = default;

void TeamModel::register_commands(qapf::ClassRegistry& registry) {
  registry.register_command<ChangeDefenseTacticCommando>(
      ".?AVChangeDefenseTacticCommando@TeamModel@ov@@");
}

// Players are matched by the address of their database entry, not by name. Squad members outside
// the line-up have no model, so they are not found either.
PlayerModel* TeamModel::find_player(const db::PlayerEntry* entry) const {
  if (!entry) return nullptr;
  for (PlayerModel* player : players_)
    if (player->get_statistics().entry == entry) return player;
  return nullptr;
}

// The steps depend on each other: set_formations looks up players in players_, the tactic needs
// the five_one flag that the mapping sets, and the two final checks read field_players_ and
// keeper_, which set_formations fills.
void TeamModel::setup_players() {
  const std::size_t n = team_entry_ ? team_entry_->get_players().size() : 0;
  // A missing team entry counts as zero players and raises here, which also protects the loop
  // below from a null team_entry_.
  if (n < 7) {
    std::ostringstream text;
    text << "Team has " << n << " players but a minimum of 7 players are needed.";
    raise_invalid_state(__LINE__, __FILE__, text.str(), "TeamModel::TeamModel()");
  }
  qapf::Environment* game = get_environment();
  for (const db::PlayerEntry* entry : team_entry_->get_players()) {
    // Squad members outside the line-up get no model at all and so cannot be substituted in later.
    if (!line_up_.contains_player(entry)) continue;
    tPlayerStatistics statistics;
    statistics.team = this;
    statistics.entry = entry;
    qapf::SmartPtr<PlayerModel> player =
        game->create_model<PlayerModel>(statistics, motion_parameters_);
    if (agents_) player->set_agent(agents_->create_player_agent(*player));
    players_.push_back(player.get());
  }
  // The first build uses 6:0, since five_one is known only after the line-up has been mapped; a
  // 5:1 line-up then exchanges just the defence points.
  set_formations("6:0");
  set_defense_tactic(formation_ && formation_->five_one ? DT_5_1 : DT_6_0);
  // Comes out below 6 when an attack position found nobody allowed to play, for example after more
  // disqualifications than the bench can cover.
  if (field_players_.size() != 6) {
    std::ostringstream text;
    text << "There are " << field_players_.size() << " field players but 6 are needed.";
    raise_invalid_state(__LINE__, __FILE__, text.str(), "TeamModel::TeamModel()");
  }
  if (!keeper_)
    raise_invalid_state(__LINE__, __FILE__,
                        "There is no goal keeper in the team definition from the database",
                        "TeamModel::TeamModel()");
}

float TeamModel::next_unit_draw() {
  // The division is done in double, so the draw keeps all its digits until the result is narrowed
  // to float. A draw of 1073741823 gives about 0.5, and a draw equal to the divisor gives exactly
  // 1.
  return static_cast<float>(static_cast<double>(get_random_generator().draw()) / 2147483647.0);
}

namespace {

// Whether the player stands on an attack position or keeps goal.
bool is_placed(const TeamFormation& formation, const PlayerModel* player) {
  // The player must not be null: an empty position holds null too and would count as a match.
  for (const tPosition& position : formation.attack_positions)
    if (position.actual == player) return true;
  return formation.keeper_position.actual == player;
}

}  // namespace

// Builds the formation anew and moves the players to their starting places, so whatever
// interchanges had changed is lost. Both presets are looked up before anything is touched; if one
// is missing, the old formation is still in place when the error is raised.
void TeamModel::set_formations(const std::string& defence_name) {
  const proto::Formation* attack = nullptr;
  const proto::Formation* defence = nullptr;
  if (formation_list_)
    for (const proto::Formation& f : formation_list_->formations()) {
      // Attack presets are taken by type alone, whatever their name, and the name decides only
      // among the others. If several fit, the last one in the list wins.
      if (f.typ() == proto::Formation::FT_ATTACK)
        attack = &f;
      else if (f.name() == defence_name)
        defence = &f;
    }
  if (!attack)
    raise_invalid_parameters(__LINE__, __FILE__,
                             "Es gibt keine Angriffsaufstellung mit Namen: " + defence_name,
                             "Formation");
  if (!defence)
    raise_invalid_parameters(__LINE__, __FILE__,
                             "Es gibt keine Verteidigungsaufstellung mit Namen: " + defence_name,
                             "Formation");

  // References handed out by get_formation_position point into the old object and are invalid from
  // here on.
  formation_ = std::make_unique<TeamFormation>();
  // Preset points are used as they stand for one side and negated for FS_LEFT: (3, 8) becomes (-3,
  // -8).
  formation_->set_positions(*attack, *defence, side_ == FS_LEFT);
  formation_->map_player(line_up_, *this);
  // Has to be set before replace_disqualified, which checks the keeper position so that the keeper
  // is not also put on an attack position.
  formation_->keeper_position.actual = formation_->keeper_position.first;
  formation_->assign_first_players();
  // A disqualified player does not come back when the teams change ends;
  // when his position's second cannot take his place, another field player
  // of the bench allowed to play does.
  formation_->replace_disqualified();
  // Positions are filled in formation order and the bench is searched in the order of players_.
  // is_placed is asked again for each candidate, so a player who has just filled one gap is not
  // used for the next.
  for (tPosition& attack : formation_->attack_positions)
    for (PlayerModel* p : players_)
      if (!attack.actual && p->get_task() != PlayerModel::PT_KEEPER && p->may_play() &&
          !is_placed(*formation_, p))
        formation_->set_actual(attack, p);

  // A field player still serving a time penalty keeps a position through
  // the change of ends: the one it went back to waits on the bench until
  // the penalty is over, so that the team stays one short.
  for (PlayerModel* p : players_) {
    if (p == formation_->keeper_position.actual || p->get_task() == PlayerModel::PT_KEEPER ||
        p->get_statistics().disqualification || !p->is_serving_time_penalty() ||
        is_placed(*formation_, p))
      continue;
    // His own position of the line-up if he has one, else the first free.
    tPosition* taken = nullptr;
    for (tPosition& attack : formation_->attack_positions) {
      // A position held by another penalised player is passed over, so two penalties cost two
      // places: if the first player takes over one position, the second must displace somebody
      // else, and four players are left for the field.
      if (!attack.actual || attack.actual->is_serving_time_penalty()) continue;
      if (attack.first == p || attack.second == p) {
        taken = &attack;
        break;
      }
      if (!taken) taken = &attack;
    }
    // The displaced player is no longer on any position, so the last loop of this method sends him
    // to the bench. If nothing could be taken, the penalised player stays without a position and
    // return_from_time_penalty benches him later.
    if (taken) formation_->set_actual(*taken, p);
  }

  const float s = side_sign();
  keeper_ = formation_->keeper_position.actual;
  // The side sign selects the team's half: with -1 the keeper's point is (0, -19).
  formation_->keeper_position.position_2d = Ogre::Vector2(0.0f, 19.0f * s);
  if (keeper_) {
    keeper_->set_position(Ogre::Vector3(0.0f, 0.0f, 19.0f * s));
    put_on_field(*keeper_);
  }

  // A player still serving a time penalty stays where the match sent him
  // and out of the field players; he keeps his position and plays again
  // when the penalty is over.
  field_players_.clear();
  for (const tPosition& position : formation_->attack_positions) {
    PlayerModel* player = position.actual;
    if (!player) continue;
    if (!player->is_serving_time_penalty()) {
      field_players_.push_back(player);
      // Being listed in field_players_ and being on court are separate: the six are listed here
      // but start with bench presence until something puts them on the field.
      take_off_field(*player);
    }
    // One draw per field player, in attack-position order.
    const float r = next_unit_draw();
    // With a draw of 0.5 the distance from the centre line is 0.5 * 3 + 1 = 2.5 metres; over all
    // draws it runs from 1 to 4, on the team's own half.
    player->set_position(Ogre::Vector3(11.0f, 0.0f, (r * 3.0f + 1.0f) * s));
  }

  for (PlayerModel* player : players_) {
    if (player == keeper_ || player->is_serving_time_penalty() ||
        std::find(field_players_.begin(), field_players_.end(), player) != field_players_.end())
      continue;
    // The players left over all go to the same point, so they must not collide with one another
    // there.
    player->set_collidable_flag(false);
    player->set_position(Ogre::Vector3(11.0f, 0.0f, s));
    take_off_field(*player);
  }
}

void TeamModel::set_side(eFieldSide side) {
  if (side == side_) return;
  // Stored before the rebuild, because set_formations reads the side to decide on mirroring.
  // Asking for the side the team already has does nothing, so nobody is moved back to his starting
  // place by a repeated call.
  side_ = side;
  set_formations("6:0");
}

// Changes only the defence points and identifiers; attack points and the players on each index
// stay. The match is told after the formation has been updated, so its listeners already find the
// new points.
void TeamModel::set_defense_tactic(eDefenseTactic tactic) {
  if (tactic == tactic_) return;
  tactic_ = tactic;
  // Stays empty when no preset has the tactic's name. An empty formation has zero positions, so
  // the old defence points then remain while the tactic itself still changes.
  proto::Formation preset;
  if (formation_list_)
    for (const proto::Formation& f : formation_list_->formations())
      if (f.name() == ov::get_defense_tactic_name(tactic)) {
        preset = f;
        break;
      }
  if (formation_) formation_->set_defence_positions(preset, side_ == FS_LEFT);
  if (match_) match_->on_defense_tactic_changed(*this);
}

void TeamModel::set_team_state(eTeamState state) {
  if (state == state_) return;
  // Must be stored before the players are told, since a player off court answers by reading the
  // team's current state. Players on court only start their reaction time, so for a while their
  // adopted state differs from this one.
  state_ = state;
  for (PlayerModel* player : players_) player->on_team_state_changed(state);
  tTeamModelViewParameter notice(state, this);
  notify_views(&notice);
  // Reached only on a real change; setting the same state again does not restart the passive-play
  // timer.
  if (match_) match_->reset_passive_timer(*this);
}

void TeamModel::put_on_field(PlayerModel& player) {
  player.set_presence(PlayerModel::PRESENCE_ON_COURT);
  player.set_collidable_flag(true);
  // A keeper is left out of the separation even while he is on court.
  player.set_in_separation(player.get_task() != PlayerModel::PT_KEEPER);
  player.set_separation_fixed(false);
}

void TeamModel::take_off_field(PlayerModel& player) {
  player.set_presence(PlayerModel::PRESENCE_BENCH);
  player.set_collidable_flag(false);
  player.set_in_separation(false);
  player.set_separation_fixed(true);
  // A goal left from the time on court would otherwise still be set when the player sits on the
  // bench.
  player.get_agent().clear_goal();
}

// Only tells the running actions that they are interrupted; ending them is up to each action.
// Players without a current action are skipped.
void TeamModel::reset_player_actions() {
  for (PlayerModel* player : players_)
    if (action::Action* running = player->get_current_action())
      running->on_interrupt(action::IR_STATE_CHANGE);
}

// --- Model slots ---------------------------------------------------------------

void TeamModel::update(float dt) {
  team_ai_->update(dt);
}

void TeamModel::set_active(bool active) {
  Model::set_active(active);
  // The players are models of their own, so they have to be switched along with the team, those on
  // the bench included.
  for (PlayerModel* player : players_) player->set_active(active);
}

// The order of the fields is the format and must match deserialize. Models are written as ids,
// with -1 for none; the formation and the field players are not part of this record.
void TeamModel::serialize(qapf::tArchive& archive) {
  Model::serialize(archive);
  if (!archive.out) return;
  archive.write_string(name_);
  archive.write<std::int32_t>(side_);
  archive.write<std::int32_t>(ball_ ? ball_->get_instance_id() : -1);
  archive.write<std::int32_t>(keeper_ ? keeper_->get_instance_id() : -1);
  const qapf::GenericModel* match = dynamic_cast<const qapf::GenericModel*>(match_);
  archive.write<std::int32_t>(match ? match->get_instance_id() : -1);
}

void TeamModel::deserialize(qapf::tArchive& archive) {
  Model::deserialize(archive);
  if (!archive.in) return;
  name_ = archive.read_string();
  // Any value other than FS_LEFT is read as FS_RIGHT.
  side_ = archive.read<std::int32_t>() == FS_LEFT ? FS_LEFT : FS_RIGHT;
  qapf::Environment* game = get_environment();
  auto model = [&](std::int32_t id) -> qapf::GenericModel* {
    return id >= 0 && game ? game->get_model(id) : nullptr;
  };
  // An id that leads to a model of another class gives null through the cast, just as -1 does.
  ball_ = dynamic_cast<BallModel*>(model(archive.read<std::int32_t>()));
  keeper_ = dynamic_cast<PlayerModel*>(model(archive.read<std::int32_t>()));
  match_ = dynamic_cast<ITeamMatch*>(model(archive.read<std::int32_t>()));
  // The goals follow the side (a change of ends swaps them): pinning them
  // here would keep a restored team on its old ends. A game's overrides stay.
}

// Stores what changes during play: state, tactic, field players and the formation's points and
// actual players. deserialize_replay_state reads the values in the same order.
void TeamModel::serialize_replay_state(qapf::tArchive& archive) {
  Model::serialize_replay_state(archive);
  if (!archive.out) return;
  archive.write<std::int32_t>(state_);
  archive.write<std::int32_t>(tactic_);
  archive.write<std::uint32_t>(static_cast<std::uint32_t>(field_players_.size()));
  for (const PlayerModel* player : field_players_)
    archive.write<std::int32_t>(replay::id_of(player));
  // The formation: sides and tactics move its points, interchanges its players.
  replay::write_flag(archive, static_cast<bool>(formation_));
  if (!formation_) return;
  // The first and second players are left out because the reader keeps those its own formation
  // already has.
  auto write_position = [&](const tPosition& position) {
    archive.write<float>(position.position_2d.x);
    archive.write<float>(position.position_2d.y);
    archive.write<std::int32_t>(position.identifier);
    archive.write<std::int32_t>(replay::id_of(position.actual));
  };
  for (const tPosition& position : formation_->attack_positions) write_position(position);
  for (const tPosition& position : formation_->defence_positions) write_position(position);
  write_position(formation_->keeper_position);
  replay::write_flag(archive, formation_->five_one);
  team_ai_->write_replay_state(archive);
}

// Values are read into locals and checked before they are taken over, so a record that fails a
// check leaves the team's state, tactic, field players and formation as they were. This relies on
// replay::fail not returning.
void TeamModel::deserialize_replay_state(qapf::tArchive& archive) {
  Model::deserialize_replay_state(archive);
  if (!archive.in) return;
  const std::int32_t state = replay::read_range(archive, TS_ATTACK, TS_DEFEND, "a team's state");
  const std::int32_t tactic = replay::read_range(archive, DT_6_0, DT_3_2_1, "a team's tactic");
  const std::uint32_t count = archive.read<std::uint32_t>();
  // As many as are on court at that tick: a time penalty or a substitution
  // under way changes the number.
  if (count > players_.size()) replay::fail("a team's field player count");
  PlayerList field;
  field.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    PlayerModel* player =
        replay::read_model<PlayerModel>(archive, get_environment(), false, "a field player");
    // Field players must belong to this team and be distinct. A duplicate would be counted and
    // rated twice and would survive remove_field_player, which erases one entry.
    if (std::find(players_.begin(), players_.end(), player) == players_.end() ||
        std::find(field.begin(), field.end(), player) != field.end())
      replay::fail("a field player is not the team's or comes twice");
    field.push_back(player);
  }
  const bool formation = replay::read_flag(archive, "a team's formation flag");
  // A record cannot create or drop a formation: the team must already have one exactly when the
  // recorded team had.
  if (formation != static_cast<bool>(formation_)) replay::fail("a team's formation differs");
  TeamFormation positions;
  if (formation_) {
    // Starts from a copy so that the first and second players, which the record does not hold, are
    // kept.
    positions = *formation_;
    auto read_position = [&](tPosition& position) {
      const float x = replay::read_finite(archive, "a formation point");
      const float z = replay::read_finite(archive, "a formation point");
      const std::int32_t identifier = archive.read<std::int32_t>();
      if (!proto::ePosition_IsValid(identifier)) replay::fail("a formation position's identifier");
      PlayerModel* actual =
          replay::read_model<PlayerModel>(archive, get_environment(), true, "a formation player");
      // An empty position is allowed here, unlike an empty entry among the field players above.
      if (actual && std::find(players_.begin(), players_.end(), actual) == players_.end())
        replay::fail("a formation player is not the team's");
      position.position_2d = Ogre::Vector2(x, z);
      position.identifier = identifier;
      position.actual = actual;
    };
    for (tPosition& position : positions.attack_positions) read_position(position);
    for (tPosition& position : positions.defence_positions) read_position(position);
    read_position(positions.keeper_position);
    positions.five_one = replay::read_flag(archive, "a formation's five-one flag");
  }
  // From here the checked values are taken over together.
  state_ = static_cast<eTeamState>(state);
  tactic_ = static_cast<eDefenseTactic>(tactic);
  field_players_ = field;
  if (formation_) *formation_ = positions;
  team_ai_->read_replay_state(archive);
}

// --- Queries -------------------------------------------------------------------

std::string TeamModel::get_country_code() const {
  if (!team_entry_) return "err";
  std::string code = team_entry_->get_country_code();
  // toupper is undefined for negative values other than EOF, so the char is made unsigned first.
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code;
}

// An override wins over the side. Without one the goal is worked out on each call, so a change of
// ends takes effect at once; without a match there is no field to ask and the result is null.
Goal* TeamModel::get_own_goal() const {
  if (own_goal_) return own_goal_;
  Field* field = match_ ? match_->get_field() : nullptr;
  if (!field) return nullptr;
  return side_ == FS_LEFT ? field->get_first_goal() : field->get_second_goal();
}

Goal* TeamModel::get_enemy_goal() const {
  if (enemy_goal_) return enemy_goal_;
  Field* field = match_ ? match_->get_field() : nullptr;
  if (!field) return nullptr;
  return side_ == FS_LEFT ? field->get_second_goal() : field->get_first_goal();
}

// Passing null brings back the goal that follows from the side.
void TeamModel::set_goal_overrides(Goal* own, Goal* enemy) {
  own_goal_ = own;
  enemy_goal_ = enemy;
}

// Worked out from the home team whichever team is asked, so both teams get the same answer. Home
// on the left attacking and home on the right defending both give true: if the teams hold opposite
// sides and states, the team on the left attacks in either case.
bool TeamModel::get_play_direction() const {
  const TeamModel* home = match_ ? match_->get_home_team() : nullptr;
  if (!home) return false;
  return (home->side_ == FS_LEFT && home->state_ == TS_ATTACK) ||
         (home->side_ == FS_RIGHT && home->state_ == TS_DEFEND);
}

// Sorts field_players_ itself and returns a reference to it, so a later sorting call or a
// substitution changes the list a caller still holds. An unknown kind, or the ball order without a
// ball, returns the list in its current order.
const TeamModel::PlayerList& TeamModel::get_player_list(int kind, const Ogre::Vector2& point) {
  if (kind == PL_BY_BALL_DISTANCE && ball_) {
    // Distances to the ball are measured in space and include its height, those to a point only on
    // the floor. Squares are enough, as they give the same order.
    const Ogre::Vector3 ball = ball_->get_position();
    sort_players(
        field_players_, [&](PlayerModel* p) { return p->get_position().squaredDistance(ball); },
        less);
  } else if (kind == PL_BY_POINT_DISTANCE) {
    sort_players(
        field_players_, [&](PlayerModel* p) { return p->get_position_2d().squaredDistance(point); },
        less);
  }
  return field_players_;
}

// The returned reference is valid until set_formations builds a new formation.
tPosition& TeamModel::get_formation_position(const PlayerModel& player, int kind) {
  if (!formation_)
    raise_invalid_state(__LINE__, __FILE__, "The team has no formation yet", "Formation");
  // The keeper is handled before the search, because set_formations does not list him among the
  // field players.
  if (&player == keeper_) return formation_->keeper_position;
  // Uses the state the player has adopted himself, which lags behind the team's by his reaction
  // time. During that time he is still given his old position.
  if (kind == FK_ADOPTED)
    kind = player.get_adopted_team_state() == TS_DEFEND ? FK_DEFENCE : FK_ATTACK;
  TeamFormation::tPositionList& list =
      kind == FK_ATTACK ? formation_->attack_positions : formation_->defence_positions;
  // Tells two failures apart: somebody who is no field player raises here, while a field player
  // missing from the chosen list raises at the end.
  if (std::find(field_players_.begin(), field_players_.end(), &player) == field_players_.end())
    raise_invalid_parameters(__LINE__, __FILE__,
                             "Parameter: Player zur Zeit kein Feldspieler oder Torwart",
                             "Formation");
  for (tPosition& position : list)
    if (position.actual == &player) return position;
  raise_item_identity(
      __LINE__, __FILE__,
      "Konnte die Position von " + player.get_entry().get_short_name() + " nicht finden",
      "Formation");
}

bool TeamModel::is_ball_in_goal_area(int side) {
  if (!ball_ || (side != 0 && side != 1)) return false;
  // Each side remembers the last ball position it was asked about and the answer, so repeated
  // questions about an unmoved ball skip the test.
  tBallArea& memo = ball_area_[side];
  const Ogre::Vector3 at = ball_->get_position();
  // A NaN position never equals itself: it is asked again.
  if (!(memo.ball == at)) {
    memo.inside = ball_->is_in_goal_area(side);
    memo.ball = at;
  }
  return memo.inside;
}

// Goes by presence and includes the keeper, so the number can differ from the size of
// field_players_.
int TeamModel::count_players_on_field() const {
  int n = 0;
  for (const PlayerModel* player : players_)
    n += player->get_presence() == PlayerModel::PRESENCE_ON_COURT ? 1 : 0;
  return n;
}

// Players steered by a human are left out, so their movement does not keep this count above zero.
int TeamModel::count_moving_players_on_field() const {
  int n = 0;
  for (const PlayerModel* player : players_)
    if (player->get_presence() == PlayerModel::PRESENCE_ON_COURT &&
        !player->is_human_controlled() && !player->get_motion().is_idle())
      ++n;
  return n;
}

// The first team control found decides; controllers after it are not asked.
bool TeamModel::is_human_controlled() const {
  for (const auto& controller : get_controllers())
    if (const ITeamControl* team = dynamic_cast<const ITeamControl*>(controller.get()))
      return team->drives_any_player();
  return false;
}

const TeamModel::PlayerList& TeamModel::sort_field_players_along(const Ogre::Vector3& origin,
                                                                 const Ogre::Vector3& direction) {
  const float length = direction.length();
  // A zero direction gives a zero unit vector instead of a division by zero, and then all keys are
  // 0.
  const Ogre::Vector3 unit = length > 0.0f ? direction / length : Ogre::Vector3::ZERO;
  auto key = [&](PlayerModel* p) {
    // Ogre multiplies two vectors component by component, so this is no dot product, and squaring
    // drops the sign. With direction (0, 0, 2) and the origin at zero, players at z = 3 and z = -3
    // both get (3 * 1 * 2)² = 36.
    return ((origin - p->get_position()) * unit * direction).squaredLength();
  };
  // Smaller keys first; a key of exactly 0 after every other.
  auto before = [](float a, float b) {
    // Two zero keys compare as equal because this test comes first; a sort needs that to be
    // consistent.
    if (a == 0.0f) return false;
    if (b == 0.0f) return true;
    return a < b;
  };
  sort_players(field_players_, key, before);
  return field_players_;
}

PlayerModel* TeamModel::get_best_pass_partner(bool accept_negative) {
  PlayerModel* holder = ball_ ? as_player(ball_->get_ball_holder()) : nullptr;
  if (!holder) return nullptr;
  // One rating per field player, however many there are.
  ratings_.resize(field_players_.size());
  // ratings_ and field_players_ share their index, so the list must not be sorted until the best
  // index has been used.
  for (std::size_t i = 0; i < field_players_.size(); ++i) {
    PlayerModel* candidate = field_players_[i];
    // The holder never passes to himself, and a player about to be
    // exchanged is never chosen.
    if (candidate == holder || candidate->get_agent().get_next_goal_id() == INTERCHANGE_GOAL)
      ratings_[i] = std::numeric_limits<float>::lowest();
    else
      ratings_[i] = rate_pass_partner(*holder, *candidate);
  }
  // Lies above the lowest float given to excluded players, so they cannot win even when nobody
  // else is there.
  float best = -10000000.0f;
  int index = -1;
  // On equal ratings the later player wins: with -2, 5 and 5 the third is chosen. Which one is
  // later depends on how the list was last sorted.
  for (std::size_t i = 0; i < ratings_.size(); ++i)
    if (ratings_[i] >= best) {
      best = ratings_[i];
      index = static_cast<int>(i);
    }
  // Nobody to pass to (every team-mate about to be exchanged, or rated out
  // of reach by the scripts): no partner, rather than an error in the tick.
  if (index < 0) return nullptr;
  // A best rating below zero counts as no partner unless the caller accepts a poor pass.
  if (best < 0.0f && !accept_negative) return nullptr;
  return field_players_[static_cast<std::size_t>(index)];
}

bool TeamModel::is_pass_lane_open(PlayerModel& holder, PlayerModel& receiver) const {
  // Metres either side of the ball's way. Only opponents between the two
  // count: not one behind the holder, nor the one marking the receiver in
  // the last metres before him, over whose reach the ball is caught.
  constexpr float LANE_CLEARANCE = 1.0f;
  constexpr float RECEIVER_ROOM = 1.5f;
  if (!enemy_) return true;
  const Ogre::Vector2 from = holder.get_position_2d();
  const Ogre::Vector2 span = receiver.get_position_2d() - from;
  const float length = span.length();
  // Also rules out a zero length, by which the next line would divide.
  if (length <= RECEIVER_ROOM) return true;
  const Ogre::Vector2 along = span / length;
  for (PlayerModel* p : enemy_->get_field_players()) {
    if (p->get_presence() != PlayerModel::PRESENCE_ON_COURT) continue;
    const Ogre::Vector2 at = p->get_position_2d() - from;
    // The distance along the pass at which the opponent stands. On a pass of 10 metres only values
    // from 0 to 8.5 count; an opponent at 9 is ignored.
    const float s = at.dotProduct(along);
    if (s < 0.0f || s > length - RECEIVER_ROOM) continue;
    // What remains after removing the part along the pass is the sideways offset. An offset of 0.8
    // gives 0.64 and closes the lane, one of exactly 1 does not.
    if ((at - along * s).squaredLength() < LANE_CLEARANCE * LANE_CLEARANCE) return false;
  }
  return true;
}

// Returns how many points were written, at most capacity; players beyond that are dropped without
// notice.
std::size_t TeamModel::get_court_field_positions(Ogre::Vector2* out, std::size_t capacity) const {
  std::size_t count = 0;
  for (PlayerModel* p : field_players_)
    if (count < capacity && p->get_presence() == PlayerModel::PRESENCE_ON_COURT && !p->is_keeper())
      out[count++] = p->get_position_2d();
  return count;
}

// Without an opposing team or a goal nothing can block the shot, so the answer is true. Only
// opposing field players are handed over; keepers are filtered out by get_court_field_positions.
bool TeamModel::is_shot_on(PlayerModel& shooter) const {
  const Goal* goal = get_enemy_goal();
  if (!enemy_ || !goal) return true;
  std::array<Ogre::Vector2, 16> defenders;
  const std::size_t count = enemy_->get_court_field_positions(defenders.data(), defenders.size());
  return ov::is_shot_on(
      view_shot(shooter.get_position_2d(), goal->get_position_2d(), defenders.data(), count));
}

bool TeamModel::nearest_to_enemy_goal(const PlayerModel* player, float tolerance) {
  if (!player)
    player = ball_ ? dynamic_cast<const PlayerModel*>(ball_->get_ball_holder()) : nullptr;
  // Also raises when no player was given and nobody holds the ball, or an opponent does.
  if (!player || player->get_team() != this)
    raise_invalid_state(__LINE__, __FILE__, "act_player isnt in this team.",
                        "TeamModel::nearest_to_enemy_goal");
  const PlayerModel* nearest = nullptr;
  float nearest_distance = 0.0f;
  for (const PlayerModel* p : field_players_) {
    const float d = p->get_distance_to_enemy_goal();
    // With equal distances the player earlier in the list stays the nearest.
    if (!nearest || d < nearest_distance) {
      nearest = p;
      nearest_distance = d;
    }
  }
  if (!nearest) return false;
  // With the nearest at 8 metres and the player at 9, a tolerance of 1.5 gives 8 >= 7.5 and true,
  // one of 0.5 gives 8 >= 8.5 and false. A tolerance of 0 demands that he is the nearest himself.
  if (tolerance != 0.0f && nearest != player)
    return nearest_distance >= player->get_distance_to_enemy_goal() - tolerance;
  return nearest == player;
}

Ogre::Vector2 TeamModel::get_mean_position() const {
  Ogre::Vector2 sum = Ogre::Vector2::ZERO;
  int n = 0;
  for (PlayerModel* p : field_players_) {
    if (match_ && match_->is_serving_time_penalty(*p)) continue;
    sum += p->get_position_2d();
    ++n;
  }
  // With nobody to average the result is the origin, which a caller cannot tell from a real mean
  // at that point.
  return n > 0 ? sum / static_cast<float>(n) : Ogre::Vector2::ZERO;
}

// Counts the penalties the match lists at the moment, whereas count_suspensions adds up the totals
// in the players' statistics.
int TeamModel::count_suspended_players() const {
  return match_ ? match_->count_time_penalties(*this) : 0;
}

int TeamModel::count_warned_players() const {
  int n = 0;
  for (const PlayerModel* p : players_) n += p->get_statistics().warning ? 1 : 0;
  return n;
}

int TeamModel::count_disqualified_players() const {
  int n = 0;
  for (const PlayerModel* p : players_) n += p->get_statistics().disqualification ? 1 : 0;
  return n;
}

int TeamModel::count_goals() const {
  int n = 0;
  for (const PlayerModel* p : players_) n += p->get_statistics().goals;
  return n;
}

int TeamModel::count_suspensions() const {
  int n = 0;
  for (const PlayerModel* p : players_) n += p->get_statistics().time_penalties;
  return n;
}

int TeamModel::count_seven_meter_throws() const {
  int n = 0;
  for (const PlayerModel* p : players_) n += p->get_statistics().seven_m_throws;
  return n;
}

PlayerModel* TeamModel::find_flagged_field_player() const {
  // If several players are flagged, the current order of the list decides.
  for (PlayerModel* p : field_players_)
    if (p->get_announce_throw()) return p;
  return nullptr;
}

bool TeamModel::has_player(const PlayerModel* player) const {
  return std::find(players_.begin(), players_.end(), player) != players_.end();
}

// The bench is told as well, and so is the actor's own agent when he belongs to this team.
void TeamModel::notify_action_started(PlayerModel* actor, std::int32_t action) {
  for (PlayerModel* p : players_) p->get_agent().on_action_started(actor, action);
}

void TeamModel::add_field_player(PlayerModel* player) {
  // Adding a player twice has no effect; the list must hold nobody more than once.
  if (std::find(field_players_.begin(), field_players_.end(), player) == field_players_.end())
    field_players_.push_back(player);
}

// Finishes what set_formations left open for a penalised player: he kept his position but was left
// out of field_players_. If he has no position any more he goes to the bench.
void TeamModel::return_from_time_penalty(PlayerModel& player) {
  if (&player == keeper_) {
    if (player.get_presence() != PlayerModel::PRESENCE_ON_COURT) put_on_field(player);
    return;
  }
  // Attack positions are enough to look at, as set_actual gives the defence counterpart the same
  // player. Without a formation the player counts as placed.
  const bool placed =
      !formation_ ||
      std::any_of(formation_->attack_positions.begin(), formation_->attack_positions.end(),
                  [&](const tPosition& p) { return p.actual == &player; });
  if (!placed) {
    // The change of ends gave his position back to its first player.
    take_off_field(player);
    player.set_position(Ogre::Vector3(11.0f, 0.0f, side_sign()));
    return;
  }
  add_field_player(&player);
  if (player.get_presence() != PlayerModel::PRESENCE_ON_COURT) put_on_field(player);
}

// Fills only the gap in the formation and brings the new man on; the player going out keeps his
// own presence and list entry here. The keeper is not replaced this way, and nothing happens when
// the player holds no attack position.
void TeamModel::replace_disqualified(PlayerModel& out) {
  if (!formation_ || &out == keeper_) return;
  auto may_come_in = [&](PlayerModel* p) {
    return p && p != &out && p != keeper_ && p->may_play() &&
           p->get_presence() != PlayerModel::PRESENCE_ON_COURT &&
           std::find(field_players_.begin(), field_players_.end(), p) == field_players_.end();
  };
  for (tPosition& position : formation_->attack_positions) {
    if (position.actual != &out) continue;
    // The position's own two players come before the rest of the bench. The first player can be
    // free too, when an interchange had sent him off earlier.
    PlayerModel* in = may_come_in(position.second)  ? position.second
                      : may_come_in(position.first) ? position.first
                                                    : nullptr;
    // Any other field player of the bench (a keeper playing in the field
    // would be taken for the team's keeper).
    for (PlayerModel* p : players_)
      if (!in && p->get_task() != PlayerModel::PT_KEEPER && may_come_in(p) &&
          !is_placed(*formation_, p))
        in = p;
    // Also done with null: the position and its defence counterpart are then empty and the team
    // plays one short.
    formation_->set_actual(position, in);
    if (!in) return;
    field_players_.push_back(in);
    put_on_field(*in);
    return;
  }
}

void TeamModel::remove_field_player(PlayerModel* player) {
  auto it = std::find(field_players_.begin(), field_players_.end(), player);
  if (it != field_players_.end()) field_players_.erase(it);
}

Ogre::Vector2 TeamModel::exchange_point(const Ogre::Vector2& from, float side_sign) {
  // Multiplying by the sign makes the own half positive, so one range serves both sides. With -1 a
  // player at z = 3 in the other half gives -3 and is clamped to the near limit, and the last line
  // turns it back.
  const float along =
      std::clamp(from.y * side_sign, EXCHANGE_MARGIN + 0.5f, SUBSTITUTION_REACH - EXCHANGE_MARGIN);
  return Ogre::Vector2(11.0f, along * side_sign);
}

// Both players are checked first, and a player still more than a metre from his exchange point
// gives false with nothing changed, so the caller can ask again later.
bool TeamModel::interchange(PlayerModel* goes_out, PlayerModel* comes_in) {
  if (std::find(field_players_.begin(), field_players_.end(), goes_out) == field_players_.end())
    raise_invalid_state(__LINE__, __FILE__,
                        "the \"goes_out\" player instance must be a field player",
                        "TeamModel::interchange()");
  if (std::find(field_players_.begin(), field_players_.end(), comes_in) != field_players_.end())
    raise_invalid_state(__LINE__, __FILE__, "the \"comes_in\" player instance must no field player",
                        "TeamModel::interchange");
  const Ogre::Vector2 out_at = goes_out->get_position_2d();
  if (out_at.squaredDistance(exchange_point(out_at, side_sign())) > 1.0f) return false;
  take_off_field(*goes_out);
  // Both positions must be fetched before goes_out leaves field_players_, because
  // get_formation_position raises for anybody who is not in that list.
  tPosition& attack = get_formation_position(*goes_out, FK_ATTACK);
  tPosition& defence = get_formation_position(*goes_out, FK_DEFENCE);
  remove_field_player(goes_out);
  field_players_.push_back(comes_in);
  put_on_field(*comes_in);
  // Set directly on the two positions found by player, so no counterpart lookup is needed.
  attack.actual = comes_in;
  defence.actual = comes_in;
  if (goes_out->get_current_action_id() == action::AT_CATCH) {
    // The pass to him goes to nobody now; a ball somebody holds keeps its team.
    if (ball_ && !ball_->get_ball_holder()) ball_->set_ball_owner(nullptr);
    goes_out->stop_current();
  }
  return true;
}

// --- The tactic command ---------------------------------------------------------

void TeamModel::ChangeDefenseTacticCommando::Dispatch(Model* model) {
  // A command sent to a model that is no team is ignored.
  if (TeamModel* team = dynamic_cast<TeamModel*>(model)) team->set_defense_tactic(tactic);
}

void TeamModel::ChangeDefenseTacticCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(tactic);
}

bool TeamModel::ChangeDefenseTacticCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  const std::int32_t value = archive.read<std::int32_t>();
  // An unknown value falls back to 6:0, so no invalid tactic gets into the team.
  tactic = value == DT_5_1 ? DT_5_1 : value == DT_3_2_1 ? DT_3_2_1 : DT_6_0;
  return true;
}

}  // namespace ov
