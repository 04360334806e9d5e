// The generated data files of the staged game folder, read with the game's
// own readers: every team gives a valid line-up in every defence system.

#include "TestPaths.h"
#include "data/FormationGenerator.h"
#include "data/TeamDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>

namespace {

using ov::MetaTeamFormation;

// Both lists are only ever compared as sets, so their order carries no meaning.
const std::vector<proto::ePosition> ATTACK{proto::LA, proto::RL, proto::RM,
                                           proto::RR, proto::RA, proto::KM};
const std::vector<proto::ePosition> DEFENCE{proto::AR,  proto::HR, proto::HML,
                                            proto::HMR, proto::HL, proto::AL};

// Repeated positions collapse in the set, so the formation test also checks for six entries;
// together the two checks rule out a missing or doubled position.
std::set<std::int32_t> identifiers(const proto::Formation& formation) {
  std::set<std::int32_t> ids;
  for (const auto& p : formation.positions()) {
    ids.insert(p.pos());
  }
  return ids;
}

class GeneratedData : public ::testing::Test {
 protected:
  // Both files are read once for the whole suite and shared by its tests, which only read them.
  // The formation result is stored here so that a test can report it.
  static void SetUpTestSuite() {
    const std::string folder = vtest::stage_dir().string() + "/";
    teams = new ov::db::TeamDatabase(folder + "data/teams.db");
    formations = new proto::FormationList;
    formations_result = ov::read_data_file(folder + "data/formations.for", *formations);
  }
  static void TearDownTestSuite() {
    delete teams;
    delete formations;
  }

  // The last attack formation of the file, as the game takes it.
  static const proto::Formation* attack_formation() {
    // The result points into the shared list and lives until the suite is torn down. It is null
    // when the file has no attack, so callers assert it before use.
    const proto::Formation* attack = nullptr;
    for (const auto& f : formations->formations()) {
      if (f.typ() == proto::Formation::FT_ATTACK) {
        attack = &f;
      }
    }
    return attack;
  }

  static ov::db::TeamDatabase* teams;
  static proto::FormationList* formations;
  static ov::eDataFileResult formations_result;
};

ov::db::TeamDatabase* GeneratedData::teams = nullptr;
proto::FormationList* GeneratedData::formations = nullptr;
// Starts as a failure, so a setup that never read the file cannot look like a success.
ov::eDataFileResult GeneratedData::formations_result = ov::DFR_MISSING;

TEST_F(GeneratedData, FormationsHoldTheThreeDefenceSystemsThenTheAttack) {
  ASSERT_EQ(formations_result, ov::DFR_OK);
  ASSERT_GE(formations->formations_size(), 4);
  const char* names[] = {"6:0", "5:1", "3:2:1"};
  for (int i = 0; i < 3; ++i) {
    const auto& f = formations->formations(i);
    EXPECT_EQ(f.name(), names[i]);
    EXPECT_EQ(f.typ(), proto::Formation::FT_DEFENSE);
    EXPECT_EQ(f.positions_size(), 6);
    EXPECT_EQ(identifiers(f), std::set<std::int32_t>(DEFENCE.begin(), DEFENCE.end())) << f.name();
  }
  const proto::Formation* attack = attack_formation();
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->positions_size(), 6);
  EXPECT_EQ(identifiers(*attack), std::set<std::int32_t>(ATTACK.begin(), ATTACK.end()));

  for (const auto& f : formations->formations()) {
    for (const auto& p : f.positions()) {
      ASSERT_TRUE(p.has_playfield_pos()) << f.name() << " " << p.pos();
      const float x = p.playfield_pos().x();
      // The file stores flat coordinates: their y becomes the depth z on the field, whose sign
      // tells the halves apart.
      const float z = p.playfield_pos().y();
      EXPECT_LE(std::abs(x), 10.0f) << f.name() << " " << p.pos();
      EXPECT_LE(std::abs(z), 20.0f) << f.name() << " " << p.pos();
      // Own half for the defence, the opponent's half for the attack.
      EXPECT_EQ(z > 0.0f, f.typ() == proto::Formation::FT_ATTACK) << f.name() << " " << p.pos();
    }
  }
}

TEST_F(GeneratedData, SixteenNationsWithSquadsFitForAMatch) {
  ASSERT_EQ(teams->get_load_result(), ov::DFR_OK);
  const std::set<std::string> codes{"CRO", "RUS", "NOR", "UKR", "DEN", "ISL", "AUT", "SRB",
                                    "GER", "SWE", "POL", "SLO", "FRA", "ESP", "HUN", "CZE"};
  ASSERT_EQ(teams->get_teams().size(), 16u);
  for (const ov::db::TeamEntry* team : teams->get_teams()) {
    const std::string code = team->get_country_code();
    EXPECT_EQ(codes.count(code), 1u) << code;
    // Sixteen teams with listed codes could still include one twice. The lookup would then return
    // one entry for both, and the comparison would fail for the other, so passing means that each
    // nation is there exactly once.
    EXPECT_EQ(teams->get_team(code), team) << code << " appears once";
    EXPECT_FALSE(team->get_name().empty());
    const auto& players = team->get_players();
    EXPECT_GE(players.size(), 16u) << code;
    EXPECT_LE(players.size(), 20u) << code;
    // Two or three keepers and at most 17 field players fit the screens'
    // tables; the shoot-out takes its five throwers from the PT_FIELD players.
    EXPECT_GE(team->get_keepers().size(), 2u) << code;
    EXPECT_LE(team->get_keepers().size(), 3u) << code;
    // Ties the squad size to the keepers: 20 players with three keepers leave 17 and pass, 20 with
    // two leave 18 and fail.
    EXPECT_LE(players.size() - team->get_keepers().size(), 17u) << code;
    const auto field_task =
        std::count_if(players.begin(), players.end(), [](const ov::db::PlayerEntry* p) {
          return p->get_definition().standard_task() ==
                 proto::TeamDefinition_PlayerDefinition::PT_FIELD;
        });
    EXPECT_GE(field_task, 5) << code;

    std::set<std::string> last_names;
    std::set<std::int32_t> attack_lanes;
    std::set<std::int32_t> defence_lanes;
    for (const ov::db::PlayerEntry* player : players) {
      const auto& d = player->get_definition();
      EXPECT_TRUE(d.IsInitialized()) << code << " " << d.last_name();
      EXPECT_FALSE(d.first_name().empty()) << code;
      EXPECT_TRUE(last_names.insert(d.last_name()).second) << code << " has two " << d.last_name();
      EXPECT_GT(d.status_values().stamina(), 0) << code << " " << d.last_name();
      EXPECT_GT(d.status_values().velocity(), 0) << code << " " << d.last_name();
      // The lookup goes by surname, so it finds this very player only while surnames are unique
      // within the team.
      EXPECT_EQ(team->get_player(d.last_name()), player);
      // The rating is a sum over skills, not an average: at 100 points each, nine skills allow a
      // keeper 900 and fourteen allow a field player 1400.
      EXPECT_LE(player->get_overall_rating(), 100 * (player->is_keeper() ? 9 : 14));
      if (!player->is_keeper()) {
        attack_lanes.insert(player->get_attack_position());
        defence_lanes.insert(player->get_defence_position());
      } else {
        EXPECT_EQ(player->get_defence_position(), proto::TH) << code << " " << d.last_name();
      }
    }
    // Equality asks for at least one player made for each of the six lanes, and for no field
    // player with a position outside them.
    EXPECT_EQ(attack_lanes, std::set<std::int32_t>(ATTACK.begin(), ATTACK.end())) << code;
    EXPECT_EQ(defence_lanes, std::set<std::int32_t>(DEFENCE.begin(), DEFENCE.end())) << code;
  }
}

TEST_F(GeneratedData, TeamsDifferInStrength) {
  std::vector<std::int32_t> ratings;
  for (const ov::db::TeamEntry* team : teams->get_teams()) {
    ratings.push_back(team->get_overall_rating());
    EXPECT_GT(team->get_overall_rating(), 40) << team->get_country_code();
    EXPECT_LT(team->get_overall_rating(), 95) << team->get_country_code();
  }
  // For an empty list minmax_element returns end iterators, which must not be dereferenced below.
  ASSERT_FALSE(ratings.empty());
  const auto [low, high] = std::minmax_element(ratings.begin(), ratings.end());
  EXPECT_GE(*high - *low, 10);
  // The gap of ten could come from a single outlier; eight different values among the teams rule
  // that out.
  EXPECT_GE(std::set<std::int32_t>(ratings.begin(), ratings.end()).size(), 8u);
}

// A player's rating on the 0..100 scale the team screens show: keepers over
// their nine skills, field players over their fourteen.
float rating(const ov::db::PlayerEntry& player) {
  // A keeper with 675 points and a field player with 1050 both come to 75, which makes the two
  // kinds comparable.
  return static_cast<float>(player.get_overall_rating()) / (player.is_keeper() ? 9.0f : 14.0f);
}

TEST_F(GeneratedData, KeepersRateWithinTenOfTheirNationsFieldPlayers) {
  for (const ov::db::TeamEntry* team : teams->get_teams()) {
    float field_sum = 0.0f;
    int field_count = 0;
    for (const ov::db::PlayerEntry* player : team->get_players()) {
      if (!player->is_keeper()) {
        field_sum += rating(*player);
        ++field_count;
      }
    }
    ASSERT_GT(field_count, 0) << team->get_country_code();
    // Each field player counts once in this mean. Keepers are then measured one by one, so a
    // single weak reserve fails even if the keepers' average fits: at a mean of 72 he must lie
    // between 62 and 82.
    const float field_mean = field_sum / static_cast<float>(field_count);
    for (const ov::db::PlayerEntry* keeper : team->get_keepers()) {
      EXPECT_NEAR(rating(*keeper), field_mean, 10.0f)
          << team->get_country_code() << " " << keeper->get_definition().last_name();
    }
  }
}

TEST_F(GeneratedData, AtMostTwoPercentOfPlayersSitAtTheCapInAnySkill) {
  const auto* status = proto::TeamDefinition_PlayerDefinition::StatusValues::descriptor();
  int players = 0;
  std::map<std::string, int> at_cap;
  for (const ov::db::TeamEntry* team : teams->get_teams()) {
    for (const ov::db::PlayerEntry* player : team->get_players()) {
      ++players;
      const auto& values = player->get_definition().status_values();
      for (int i = 0; i < status->field_count(); ++i) {
        // Going through the descriptor picks up new skills without a change here. GetInt32 is
        // valid only for a singular int32 field; a field of another type in StatusValues would
        // abort the run.
        const auto value = values.GetReflection()->GetInt32(values, status->field(i));
        EXPECT_LE(value, 99) << status->field(i)->name();
        if (value >= 99) ++at_cap[status->field(i)->name()];
      }
    }
  }
  ASSERT_GT(players, 0);
  for (const auto& [skill, count] : at_cap) {
    // With 256 players, five at 99 are 1.95 percent and pass, six are 2.34 percent and fail.
    // Skills with nobody at the cap have no entry and are not visited.
    EXPECT_LE(static_cast<float>(count) / static_cast<float>(players), 0.02f)
        << count << " of " << players << " players at 99 in " << skill;
  }
}

// A body of the rig's reference scale 0.85 stands 1.92 m tall; the scale
// sizes the whole body.
float height_cm(const ov::db::PlayerEntry& player) {
  // Scale 0.85 gives 192 cm, and 0.83 gives about 187.5 cm.
  return player.get_definition().visual_definition().body_scale() * 192.0f / 0.85f;
}

// Running totals give mean and deviation without storing the heights. The first height added
// replaces the start values of low and high. Both results divide by count, so they need at least
// one add before them; the test asserts the counts first.
struct tHeights {
  int count = 0;
  double sum = 0.0, squares = 0.0;
  float low = 1e9f, high = 0.0f;
  void add(float h) {
    ++count;
    low = std::min(low, h);
    high = std::max(high, h);
    sum += h;
    squares += static_cast<double>(h) * h;
  }
  double mean() const { return sum / count; }
  // Root of the mean square minus the squared mean: 180 and 190 give 34250 - 34225 = 25, so 5 cm.
  // Rounding can push the difference for nearly equal heights just below zero, and the clamp keeps
  // sqrt from returning NaN.
  double sd() const { return std::sqrt(std::max(0.0, squares / count - mean() * mean())); }
};

// Elite men stand 187 +- 7 cm; wings are the smallest, back-court players,
// pivots and keepers the tallest.
TEST_F(GeneratedData, HeightsFollowThePlayersRoles) {
  std::map<std::string, tHeights> by_role;
  tHeights all;
  for (const ov::db::TeamEntry* team : teams->get_teams()) {
    for (const ov::db::PlayerEntry* player : team->get_players()) {
      const float h = height_cm(*player);
      EXPECT_GE(h, 165.0f) << player->get_definition().last_name();
      EXPECT_LE(h, 210.0f) << player->get_definition().last_name();
      std::string role;
      // The attack position decides first, and is_keeper is asked only when none of the six
      // matches. A field player without a position lands in "other", which must stay empty at the
      // end.
      switch (player->get_definition().default_attack_pos()) {
        case proto::TeamDefinition_PlayerDefinition::AP_LA:
        case proto::TeamDefinition_PlayerDefinition::AP_RA:
          role = "wing";
          break;
        case proto::TeamDefinition_PlayerDefinition::AP_RL:
        case proto::TeamDefinition_PlayerDefinition::AP_RR:
          role = "back";
          break;
        case proto::TeamDefinition_PlayerDefinition::AP_RM:
          role = "centre";
          break;
        case proto::TeamDefinition_PlayerDefinition::AP_KM:
          role = "pivot";
          break;
        default:
          role = player->is_keeper() ? "keeper" : "other";
      }
      by_role[role].add(h);
      all.add(h);
    }
  }
  ASSERT_GT(all.count, 200);
  EXPECT_NEAR(all.mean(), 187.0, 2.0);
  EXPECT_NEAR(all.sd(), 7.0, 1.5);
  const struct {
    const char* role;
    double low, high;  // the role's mean height, cm
  } roles[] = {{"wing", 179.0, 184.0},
               {"centre", 184.0, 191.0},
               {"back", 190.0, 195.0},
               {"pivot", 190.0, 197.0},
               {"keeper", 189.0, 195.0}};
  for (const auto& r : roles) {
    // operator[] inserts an empty entry for a role nobody has; the assertion on count then stops
    // the test before mean divides by zero.
    const tHeights& h = by_role[r.role];
    ASSERT_GE(h.count, 16) << r.role;
    EXPECT_GE(h.mean(), r.low) << r.role;
    EXPECT_LE(h.mean(), r.high) << r.role;
    // Players of one role still differ.
    EXPECT_GE(h.sd(), 3.0) << r.role;
    EXPECT_LE(h.sd(), 7.0) << r.role;
  }
  EXPECT_EQ(by_role.count("other"), 0u);
  std::cout << "heights: all " << all.mean() << " +- " << all.sd() << " cm (" << all.low << " to "
            << all.high << ")";
  for (const auto& [role, h] : by_role) std::cout << ", " << role << " " << h.mean();
  std::cout << "\n";
}

// Sixteen teams, three defence systems and two tosses make 96 line-ups, all in mode 1.
TEST_F(GeneratedData, EveryTeamGeneratesAValidLineUpInEveryDefence) {
  const proto::Formation* attack = attack_formation();
  ASSERT_NE(attack, nullptr);
  for (const ov::db::TeamEntry* team : teams->get_teams()) {
    for (const auto& defence : formations->formations()) {
      if (defence.typ() != proto::Formation::FT_DEFENSE) {
        continue;
      }
      for (int coin : {0, 1}) {
        MetaTeamFormation line_up;
        MetaTeamFormation::apply_formation(line_up.attack_slots, *attack);
        MetaTeamFormation::apply_formation(line_up.defence_slots, defence);
        line_up.attack_formation_name = attack->name();
        line_up.defence_formation_name = defence.name();
        ov::FormationGenerator generator(*team, 1, [coin]() { return coin; });
        // A fatal assertion is needed here: after an exception the keeper slots may be empty, and
        // the checks below dereference them.
        ASSERT_NO_THROW(generator.generate_default_formation(line_up))
            << team->get_country_code() << " " << defence.name();
        EXPECT_EQ(line_up.validate(), ov::LC_VALID)
            << team->get_country_code() << " " << defence.name();
        EXPECT_EQ(line_up.count_players(), 14) << team->get_country_code();
        const auto keepers = team->get_keepers();
        EXPECT_TRUE(line_up.keeper_slot.first->is_keeper());
        EXPECT_TRUE(line_up.keeper_slot.second->is_keeper());
      }
    }
  }
}

}  // namespace
