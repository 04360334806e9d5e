// The team model: a team of the staged database takes the field on its
// formation, on either side; tactics, sides, team states, checks of the
// squad, its record and its command.

#include "PlayerTestSupport.h"

#include "common/Exceptions.h"
#include "data/PositionMapping.h"
#include "match/ModelClasses.h"

#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>

using namespace vtest;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

// Throws instead of returning null, so a wrong name ends the test with a readable message. The
// result refers into the shared squads; copy it before changing anything.
const proto::Formation& preset(const std::string& name, bool attack = false) {
  const proto::Formation* f = scene::find_formation(scene::squads().formations, name, attack);
  if (!f) throw std::runtime_error("missing preset " + name);
  return *f;
}

// The preset's points as the team on that side sees them: the presets are
// written for the team defending z = -20; FS_LEFT reflects them.
void expect_positions(const ov::TeamFormation::tPositionList& list, const proto::Formation& f,
                      ov::eFieldSide side, const std::string& what) {
  // Both coordinates change sign, which is a half turn of the court and not a mirror image: a
  // preset point (2, -11) is expected at (-2, 11) for FS_LEFT.
  const float m = side == ov::FS_LEFT ? -1.0f : 1.0f;
  for (int j = 0; j < 6; ++j) {
    SCOPED_TRACE(what + " position " + std::to_string(j));
    // Compared index by index, so the list must keep the order of the preset, not just hold the
    // same positions.
    EXPECT_EQ(list[j].identifier, f.positions(j).pos());
    EXPECT_FLOAT_EQ(list[j].position_2d.x, m * f.positions(j).playfield_pos().x());
    EXPECT_FLOAT_EQ(list[j].position_2d.y, m * f.positions(j).playfield_pos().y());
  }
}

// Checks a team that has just been set up or rebuilt and whose field players still wait at the
// side line; after take_the_field the presence and position checks would no longer hold. The side
// is read from the team, so one set of checks serves both halves.
void expect_team_on_its_formation(TeamModel& team, const std::string& defence) {
  const ov::eFieldSide side = team.get_side();
  // The sign of the team's own half: +1 for FS_LEFT, whose goal is at z = +20, and -1 for the
  // other side. A depth multiplied by s is positive in the own half on either side. It is the
  // opposite of m above.
  const float s = side == ov::FS_LEFT ? 1.0f : -1.0f;
  ov::TeamFormation& formation = *team.get_formation();
  expect_positions(formation.attack_positions, preset("", true), side, "attack");
  expect_positions(formation.defence_positions, preset(defence), side, "defence");
  for (const ov::tPosition& p : formation.defence_positions)
    EXPECT_GT(p.position_2d.y * s, 0.0f) << "defenders stand in front of their own goal";
  for (const ov::tPosition& p : formation.attack_positions)
    EXPECT_LT(p.position_2d.y * s, 0.0f) << "attackers stand before the other goal";

  // The keeper in goal, on court.
  PlayerModel* keeper = team.get_keeper();
  // An ASSERT in a helper leaves just the helper; the calling test goes on with its next
  // statement.
  ASSERT_NE(keeper, nullptr);
  EXPECT_TRUE(keeper->is_keeper());
  // One metre before the own goal line: z = 19 for FS_LEFT, z = -19 for FS_RIGHT.
  EXPECT_EQ(keeper->get_position(), Ogre::Vector3(0.0f, 0.0f, 19.0f * s));
  EXPECT_EQ(keeper->get_presence(), PlayerModel::PRESENCE_ON_COURT);
  EXPECT_TRUE(keeper->get_collidable_flag());
  EXPECT_FALSE(keeper->is_in_separation());
  EXPECT_EQ(formation.keeper_position.position_2d, Ogre::Vector2(0.0f, 19.0f * s));

  // Six field players beside the side line, waiting to go on.
  ASSERT_EQ(team.get_field_players().size(), 6u);
  for (int j = 0; j < 6; ++j) {
    PlayerModel* p = team.get_field_players()[j];
    EXPECT_EQ(p, formation.attack_positions[j].actual) << "in attack-position order";
    EXPECT_EQ(p->get_presence(), PlayerModel::PRESENCE_BENCH);
    EXPECT_FALSE(p->get_collidable_flag());
    EXPECT_TRUE(p->is_separation_fixed());
    // x does not depend on the side: both teams wait at the same side line and differ in z alone,
    // from 1 to 4 for FS_LEFT and from -4 to -1 for FS_RIGHT.
    EXPECT_FLOAT_EQ(p->get_position().x, 11.0f);
    EXPECT_GE(p->get_position().z * s, 1.0f);
    EXPECT_LE(p->get_position().z * s, 4.0f);
    // Each field player defends the counterpart of his attack position.
    const ov::tPosition& attack = formation.attack_positions[j];
    // Attack and defence positions are separate entries that must name the same player. The
    // counterpart links them: whoever attacks on LA, for example, defends on AL.
    const ov::tPosition& guard = formation.get_position(
        ov::get_counterpart_position(static_cast<proto::ePosition>(attack.identifier)));
    EXPECT_EQ(guard.actual, p);
  }
  // The rest on the bench at (11, s).
  for (PlayerModel* p : team.get_players()) {
    if (p == keeper || p->is_on_field()) continue;
    EXPECT_EQ(p->get_position(), Ogre::Vector3(11.0f, 0.0f, s));
    EXPECT_EQ(p->get_presence(), PlayerModel::PRESENCE_BENCH);
  }
  // Nobody of the line-up is lost and nobody is entered twice, although a player may appear under
  // an attack and a defence position.
  EXPECT_EQ(static_cast<int>(team.get_players().size()), team.get_line_up().count_players());
}

}  // namespace

// The third case shows that the line-up's name does not settle the tactic: a team lined up for
// "3:2:1" still starts on the 6:0 points with DT_6_0, while "6:0" and "5:1" start with their own.
TEST(TeamModel, TakesTheFieldInEachDefenceFormationOnBothSides) {
  const struct {
    const char* line_up;
    const char* positions;
    ov::eDefenseTactic tactic;
  } cases[] = {
      {"6:0", "6:0", ov::DT_6_0}, {"5:1", "5:1", ov::DT_5_1}, {"3:2:1", "6:0", ov::DT_6_0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line_up);
    // Each case gets its own match and game, so no record or formation carries over from the case
    // before.
    FakeTeamMatch match;
    tTeamGameSetup setup;
    setup.home_defence = setup.visitor_defence = c.line_up;
    qapf::SmartPtr<TeamGame> game(new TeamGame(match, setup));
    for (TeamModel* team : {game->home.get(), game->visitor.get()}) {
      SCOPED_TRACE(team->get_name());
      EXPECT_EQ(team->get_defense_tactic(), c.tactic);
      expect_team_on_its_formation(*team, c.positions);
    }
    EXPECT_EQ(game->home->get_side(), ov::FS_LEFT);
    EXPECT_EQ(game->visitor->get_side(), ov::FS_RIGHT);
  }
}

// A call with the current side must leave the formation object alone, while a real change builds
// the players' places anew for the other half.
TEST(TeamModel, SideChangeMirrorsEveryoneAndKeepsTheTactic) {
  FakeTeamMatch match;
  tTeamGameSetup setup;
  setup.home_defence = "5:1";
  qapf::SmartPtr<TeamGame> game(new TeamGame(match, setup));
  TeamModel& team = *game->home;
  ASSERT_EQ(team.get_defense_tactic(), ov::DT_5_1);

  // The address is compared, not the content, since a rebuilt formation could hold equal values.
  const ov::TeamFormation* before = team.get_formation();
  team.set_side(ov::FS_LEFT);  // the same side
  EXPECT_EQ(team.get_formation(), before) << "no rebuild";

  team.set_side(ov::FS_RIGHT);
  EXPECT_EQ(team.get_defense_tactic(), ov::DT_5_1) << "the stored tactic stays";
  // After the change the team stands on the 6:0 points while its tactic still reads DT_5_1, so the
  // tactic value alone does not tell which points are in use.
  expect_team_on_its_formation(team, "6:0");
}

// The change of ends rebuilds the team from its line-up: a disqualified
// starter does not come back, his position's second player takes it.
TEST(TeamModel, ADisqualifiedStarterStaysOutAfterTheChangeOfEnds) {
  FakeTeamMatch match;
  tTeamGameSetup setup;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match, setup));
  TeamModel& team = *game->home;
  ov::tPosition& centre = team.get_formation()->get_position(proto::RM);
  // Both pointers are taken before the side change, because centre refers into the formation that
  // the rebuild replaces. It must not be used after set_side.
  ov::PlayerModel* starter = centre.first;
  ov::PlayerModel* second = centre.second;
  ASSERT_TRUE(starter && second && starter != second);
  // Setting the flag alone moves nobody; it takes effect when the rebuild picks the players.
  starter->get_statistics().disqualification = true;

  team.set_side(ov::FS_RIGHT);
  const auto& field = team.get_field_players();
  EXPECT_EQ(std::find(field.begin(), field.end(), starter), field.end());
  EXPECT_NE(std::find(field.begin(), field.end(), second), field.end());
  EXPECT_EQ(team.get_formation()->get_position(proto::RM).actual, second);
  // The second player takes over the starter's defence position as well, so the pair of attack and
  // defence positions stays with one player.
  EXPECT_EQ(team.get_formation_position(*second, TeamModel::FK_DEFENCE).actual, second);
  // The place is filled again and not left empty: still six field players.
  EXPECT_EQ(field.size(), 6u);
}

TEST(TeamModel, DefenceTacticChanges) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  TeamModel& team = *game->visitor;
  // Drops whatever was recorded while the game was set up, so the counts below cover this test's
  // calls alone.
  match.tactic_changes.clear();

  team.set_defense_tactic(ov::DT_6_0);
  EXPECT_TRUE(match.tactic_changes.empty()) << "the current tactic changes nothing";

  team.set_defense_tactic(ov::DT_3_2_1);
  EXPECT_EQ(team.get_defense_tactic(), ov::DT_3_2_1);
  EXPECT_STREQ(team.get_defense_tactic_name(), "3:2:1");
  // The visitors play on FS_RIGHT, where the preset's points apply without a change of sign.
  expect_positions(team.get_formation()->defence_positions, preset("3:2:1"), ov::FS_RIGHT, "");
  // Two calls but one entry: the match is told about a real change and not about the repeated
  // tactic.
  ASSERT_EQ(match.tactic_changes.size(), 1u);
  EXPECT_EQ(match.tactic_changes[0], &team);

  // Players stay on their positions by index.
  EXPECT_EQ(team.get_formation()->defence_positions[2].actual,
            team.get_formation()->get_position(proto::HML).actual);
}

TEST(TeamModel, TacticWithoutPresetKeepsThePositions) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  TeamModel& team = *game->home;
  // A copy, so that removing a preset does not touch the squads which the other tests share.
  proto::FormationList reduced = scene::squads().formations;
  // A list without "5:1": a second team on it keeps its old positions.
  for (int i = reduced.formations_size() - 1; i >= 0; --i)
    if (reduced.formations(i).name() == "5:1") reduced.mutable_formations()->DeleteSubrange(i, 1);
  ov::tTeamModelSetup setup;
  // The setup takes an address and no copy, so reduced must stay in scope for as long as the team
  // may look up a preset.
  setup.formation_list = &reduced;
  setup.team_entry = scene::squads().database.get_team("NOR");
  setup.line_up = scene::make_line_up(*setup.team_entry, "6:0");
  setup.ball = game->ball.get();
  setup.side = ov::FS_RIGHT;
  setup.match = &match;
  auto other = game->create_model<TeamModel>(setup);
  other->setup_players();
  // Copied by value: a reference would follow the change and compare the list with itself.
  const ov::TeamFormation::tPositionList before = other->get_formation()->defence_positions;
  other->set_defense_tactic(ov::DT_5_1);
  // The tactic is stored even though no points were found for it; a missing preset is not an error
  // here, unlike in set_formations.
  EXPECT_EQ(other->get_defense_tactic(), ov::DT_5_1);
  for (int j = 0; j < 6; ++j)
    EXPECT_EQ(other->get_formation()->defence_positions[j].position_2d, before[j].position_2d);
  EXPECT_EQ(team.get_defense_tactic(), ov::DT_6_0);
}

// Looks at the state right after construction, before a call to set_team_state or an update, and
// for the players on the bench too.
TEST(TeamModel, HomeAttacksAndVisitorsDefendBeforeTheFirstChange) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  EXPECT_EQ(game->home->get_actual_state(), ov::TS_ATTACK);
  EXPECT_EQ(game->visitor->get_actual_state(), ov::TS_DEFEND);
  for (PlayerModel* p : game->home->get_players())
    EXPECT_EQ(p->get_adopted_team_state(), ov::TS_ATTACK);
  for (PlayerModel* p : game->visitor->get_players())
    EXPECT_EQ(p->get_adopted_team_state(), ov::TS_DEFEND);
  // The home team attacks from side 1 towards z = -20: the play direction.
  EXPECT_TRUE(game->home->get_play_direction());
  EXPECT_TRUE(game->visitor->get_play_direction()) << "it looks at the home team";
}

TEST(TeamModel, TeamStateChangeTellsPlayersViewsAndMatch) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  TeamModel& team = *game->home;
  // Setting the current state again must not reach the match; a reset of the passive play count
  // here would come without a change.
  team.set_team_state(ov::TS_ATTACK);  // unchanged
  EXPECT_TRUE(match.passive_resets.empty());

  team.set_team_state(ov::TS_DEFEND);
  EXPECT_EQ(team.get_actual_state(), ov::TS_DEFEND);
  ASSERT_EQ(match.passive_resets.size(), 1u);
  // Off court (the bench, the waiting field players) at once; the keeper on
  // court after his reaction time, here at his next update.
  for (PlayerModel* p : team.get_players()) {
    // The field players have not taken the field in this test, which leaves the keeper as the one
    // player on court and so the one who reacts late.
    if (p == team.get_keeper()) {
      EXPECT_EQ(p->get_adopted_team_state(), ov::TS_ATTACK);
    } else {
      EXPECT_EQ(p->get_adopted_team_state(), ov::TS_DEFEND);
    }
  }
  // One update is enough because no script supplies a reaction time, which makes the delay 0.
  game->run(1);
  EXPECT_EQ(team.get_keeper()->get_adopted_team_state(), ov::TS_DEFEND);
  EXPECT_FALSE(team.get_play_direction());
}

TEST(TeamModel, RefusesTeamsItCannotField) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  const ov::db::TeamEntry& ger = *scene::squads().database.get_team("GER");

  // Sets up a team from a definition and returns the text of the exception, or "built" when none
  // came, so refusals and success can be compared in the same way.
  auto build = [&](const proto::TeamDefinition& definition, bool only_second_keeper) {
    ov::db::TeamEntry entry(definition);
    ov::tTeamModelSetup setup;
    setup.formation_list = &scene::squads().formations;
    setup.team_entry = &entry;
    // make_line_up is kept for squads of at least seven. A smaller squad gets an empty line-up,
    // and the team's own count of players has to refuse it.
    setup.line_up = entry.get_players().size() >= 7 ? scene::make_line_up(entry, "6:0")
                                                    : ov::MetaTeamFormation();
    // Clears the first keeper and leaves the second entry as it is: the team does not move a
    // second keeper up by itself.
    if (only_second_keeper) setup.line_up.keeper_slot.first = nullptr;
    setup.ball = game->ball.get();
    setup.match = &match;
    auto team = game->create_model<TeamModel>(setup);
    try {
      team->setup_players();
    } catch (const Ogre::Exception& e) {
      return e.getDescription();
    }
    return std::string("built");
  };

  // Works on a copy of the definition and cuts it to six, one below the minimum of seven.
  proto::TeamDefinition six = ger.get_definition();
  while (six.players_size() > 6) six.mutable_players()->RemoveLast();
  EXPECT_EQ(build(six, false), "Team has 6 players but a minimum of 7 players are needed.");
  EXPECT_EQ(build(ger.get_definition(), true),
            "There is no goal keeper in the team definition from the database");
  // The counter-check: the full definition with its keeper left in place is accepted, so the
  // refusals above come from the one thing changed in each.
  EXPECT_EQ(build(ger.get_definition(), false), "built");
}

TEST(TeamModel, FormationNamesMustExist) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  try {
    game->home->set_formations("4:2");
    // Reached just when no exception came; without it the test would pass if the name were
    // accepted.
    FAIL();
  } catch (const Ogre::InvalidParametersException& e) {
    EXPECT_EQ(e.getDescription(), "Es gibt keine Verteidigungsaufstellung mit Namen: 4:2");
  }
  // Holds the defence preset and no attack preset, so the defence formation is found and the
  // attack formation is the one that can be missing.
  proto::FormationList defence_only;
  *defence_only.add_formations() = preset("6:0");
  ov::tTeamModelSetup setup;
  setup.formation_list = &defence_only;
  setup.team_entry = scene::squads().database.get_team("GER");
  setup.line_up = scene::make_line_up(*setup.team_entry, "6:0");
  auto team = game->create_model<TeamModel>(setup);
  try {
    team->setup_players();
    FAIL();
  } catch (const Ogre::InvalidParametersException& e) {
    EXPECT_EQ(e.getDescription(), "Es gibt keine Angriffsaufstellung mit Namen: 6:0");
  }
}

TEST(TeamModel, FormationPositionsByKind) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  TeamModel& team = *game->home;
  PlayerModel& keeper = *team.get_keeper();
  // Addresses are compared: the keeper gets the formation's own entry, not a copy with equal
  // values.
  EXPECT_EQ(&team.get_formation_position(keeper, TeamModel::FK_ATTACK),
            &team.get_formation()->keeper_position);
  PlayerModel& wing = *team.get_formation()->get_position(proto::LA).actual;
  EXPECT_EQ(team.get_formation_position(wing, TeamModel::FK_ATTACK).identifier, proto::LA);
  EXPECT_EQ(team.get_formation_position(wing, TeamModel::FK_DEFENCE).identifier, proto::AL);
  // Kind 3 follows the state he adopted: the home team attacks.
  EXPECT_EQ(team.get_formation_position(wing, TeamModel::FK_ADOPTED).identifier, proto::LA);

  PlayerModel* bench = nullptr;
  for (PlayerModel* p : team.get_players())
    if (p != &keeper && !p->is_on_field()) bench = p;
  ASSERT_NE(bench, nullptr);
  // A player without a place in the formation raises an exception, so callers need not test the
  // returned reference but must ask for field players or the keeper only.
  EXPECT_THROW(team.get_formation_position(*bench, TeamModel::FK_ATTACK),
               Ogre::InvalidParametersException);
}

TEST(TeamModel, PlayerListOrders) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  TeamModel& team = *game->home;
  game->take_the_field(team);
  // A copy, needed because the query below sorts the team's own list.
  const TeamModel::PlayerList unsorted = team.get_field_players();
  game->ball->set_position(Ogre::Vector3(9.0f, 0.12f, -17.0f));  // by the left wing
  // A reference into the team: finish reading it before asking for another order, since the next
  // query may sort the same list again.
  const TeamModel::PlayerList& by_ball = team.get_player_list(TeamModel::PL_BY_BALL_DISTANCE);
  for (std::size_t i = 1; i < by_ball.size(); ++i)
    EXPECT_LE(by_ball[i - 1]->get_squared_distance_to_ball(),
              by_ball[i]->get_squared_distance_to_ball());
  // Makes sure the ball's place really calls for a new order; otherwise the loop above could pass
  // on a list nobody sorted.
  EXPECT_NE(by_ball, unsorted);
  EXPECT_EQ(team.get_field_players(), by_ball) << "later queries see the sorted list";

  // The second coordinate of a 2D point is the court's z.
  const Ogre::Vector2 point(-9.0f, -17.0f);
  const TeamModel::PlayerList& by_point =
      team.get_player_list(TeamModel::PL_BY_POINT_DISTANCE, point);
  for (std::size_t i = 1; i < by_point.size(); ++i)
    EXPECT_LE(by_point[i - 1]->get_position_2d().squaredDistance(point),
              by_point[i]->get_position_2d().squaredDistance(point));
}

TEST(TeamModel, CountryCodeAndCounts) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  EXPECT_EQ(game->home->get_country_code(), "GER");
  qapf::SmartPtr<TeamModel> bare = game->create_model<TeamModel>();
  EXPECT_EQ(bare->get_country_code(), "err");
  EXPECT_EQ(bare->get_name(), "DONT USE THIS CONSTRUCTOR");

  TeamModel& team = *game->visitor;
  EXPECT_EQ(team.count_players_on_field(), 1) << "the keeper";
  game->take_the_field(team);
  EXPECT_EQ(team.count_players_on_field(), 7);
  EXPECT_EQ(team.count_moving_players_on_field(), 0);

  // The counts add up across the squad: 2 + 1 suspensions make 3, 5 + 3 goals make 8, 4 + 1 throws
  // make 5. Index 6 exists because a team needs at least seven players.
  const TeamModel::PlayerList& players = team.get_players();
  players[1]->get_statistics().warning = true;
  players[2]->get_statistics().warning = true;
  players[2]->get_statistics().time_penalties = 2;
  players[3]->get_statistics().time_penalties = 1;
  players[3]->get_statistics().disqualification = true;
  players[4]->get_statistics().goals = 5;
  players[5]->get_statistics().goals = 3;
  players[5]->get_statistics().seven_m_throws = 4;
  players[6]->get_statistics().seven_m_throws = 1;
  EXPECT_EQ(team.count_warned_players(), 2);
  EXPECT_EQ(team.count_suspensions(), 3);
  EXPECT_EQ(team.count_disqualified_players(), 1);
  EXPECT_EQ(team.count_goals(), 8);
  EXPECT_EQ(team.count_seven_meter_throws(), 5);
  // The match's list decides who is suspended now, not time_penalties: players[3] has one on
  // record but is not listed. The home player on the list does not count for the visitors.
  match.penalised = {players[2], game->home->get_players()[3]};
  EXPECT_EQ(team.count_suspended_players(), 1);
}

TEST(TeamModel, RecordRoundTrip) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  std::stringstream stream;
  {
    // The block ends the writing archive before the reading one starts on the same stream.
    qapf::tArchive out(static_cast<std::ostream&>(stream));
    game->visitor->serialize(out);
  }
  qapf::SmartPtr<TeamModel> copy = game->create_model<TeamModel>();
  qapf::tArchive in(static_cast<std::istream&>(stream));
  copy->deserialize(in);
  EXPECT_EQ(copy->get_name(), game->visitor->get_name());
  EXPECT_EQ(copy->get_side(), ov::FS_RIGHT);
  // The same objects, not equal ones: the record refers to ball and keeper, and they are found
  // again because the copy belongs to the same game.
  EXPECT_EQ(copy->get_ball(), game->ball.get());
  EXPECT_EQ(copy->get_keeper(), game->visitor->get_keeper());
  EXPECT_EQ(copy->get_match(), nullptr) << "the stand-in match is no model of the game";
  // The reader stands at the very end, so it took exactly what the writer put in. A field added to
  // one side alone would break this.
  EXPECT_EQ(stream.tellg(), static_cast<std::streamoff>(stream.str().size()));
}

TEST(TeamModel, TacticCommandIsNumberedStoredAndDispatched) {
  // Must come first: the lookups below and create_command need the registered classes.
  ov::register_model_classes();
  qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  EXPECT_EQ(registry.get_command_class_id(".?AVChangeDefenseTacticCommando@TeamModel@ov@@"), 888);
  EXPECT_EQ(registry.get_model_class_id(".?AVTeamModel@ov@@"), 894);

  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  qapf::SmartPtr<TeamModel::ChangeDefenseTacticCommando> command(
      new TeamModel::ChangeDefenseTacticCommando(game->home.get(), ov::DT_5_1, 0.0f));
  std::stringstream stream;
  {
    qapf::tArchive out(static_cast<std::ostream&>(stream));
    command->serialize(out);
  }
  // Four fields in 16 bytes, four bytes each; another size would mean that the layout of the
  // record has changed.
  EXPECT_EQ(stream.str().size(), 16u) << "marker, model id, tick, tactic";
  // Made from the number alone, as a reader of a stored command would do it, hence the cast to get
  // at the tactic.
  qapf::SmartPtr<qapf::GenericModelCommand> made = registry.create_command(888);
  auto* copy = dynamic_cast<TeamModel::ChangeDefenseTacticCommando*>(made.get());
  ASSERT_NE(copy, nullptr);
  qapf::tArchive in(static_cast<std::istream&>(stream));
  ASSERT_TRUE(copy->deserialize(in));
  EXPECT_EQ(copy->tactic, ov::DT_5_1);
  // made and raised now own the same command, which works only with a reference count kept in the
  // object itself.
  qapf::SmartPtr<ov::GameCommand> raised(copy);
  EXPECT_TRUE(game->raise_command(raised, false));
  // The first command was written but never raised, so the change comes from the copy and shows
  // that it found its team again.
  EXPECT_EQ(game->home->get_defense_tactic(), ov::DT_5_1);
}
