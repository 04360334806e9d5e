// datagen's team source reader and skill draws: faults name their line, the
// draws are reproducible and stay on the attribute scale.

#include "SkillDraw.h"
#include "TeamSource.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

using Definition = proto::TeamDefinition_PlayerDefinition;

// Lets a parse error thrown by read_team_source pass through to the calling test.
datagen::tDatabaseSource read(const std::string& text) {
  std::istringstream in(text);
  return datagen::read_team_source(in);
}

// A source entry built by hand, without the text reader. The line is fixed at 12 because the tests
// of rejected players look for that number in the error message.
datagen::tPlayerSource player_source(const std::string& task, const std::string& attack,
                                     const std::string& defence, int quality) {
  datagen::tPlayerSource s;
  s.shirt = 7;
  s.first_name = "Ormo";
  s.last_name = "Vassel";
  s.task = task;
  s.attack = attack;
  s.defence = defence;
  s.quality = quality;
  s.line = 12;
  return s;
}

TEST(DataGen, ReadsTeamsAndPlayersSkippingComments) {
  const auto source = read(
      "# comment\n"
      "seed 42\n"
      "\n"
      "team GER 3 Land of Tests   # trailing comment\n"
      " 1 Arno Kettel keeper - - 80\n"
      "24 Jesko Brall field RL HL 77\n");
  EXPECT_EQ(source.seed, 42u);
  ASSERT_EQ(source.teams.size(), 1u);
  const auto& team = source.teams[0];
  EXPECT_EQ(team.code, "GER");
  EXPECT_EQ(team.group, 3);
  EXPECT_EQ(team.name, "Land of Tests");
  ASSERT_EQ(team.players.size(), 2u);
  EXPECT_EQ(team.players[1].shirt, 24);
  EXPECT_EQ(team.players[1].last_name, "Brall");
  EXPECT_EQ(team.players[1].attack, "RL");
  EXPECT_EQ(team.players[1].defence, "HL");
  EXPECT_EQ(team.players[1].quality, 77);
  // Comment and blank lines count too: the second player is on the sixth line of the text,
  // although it is only the fourth line with content.
  EXPECT_EQ(team.players[1].line, 6);
}

TEST(DataGen, SourceFaultsNameTheirLine) {
  struct tCase {
    const char* text;
    const char* line;
  } cases[] = {
      {"1 Arno Kettel keeper - - 80\n", "line 1"},
      {"seed many\n", "line 1"},
      {"team GER\n", "line 1"},
      {"team GER 1\n", "line 1"},
      {"team GER 1 Land\n\n1 Arno Kettel keeper - -\n", "line 3"},
      {"team GER 1 Land\n1 Arno Kettel keeper - - 101\n", "line 2"},
      {"team GER 1 Land\n1 Arno Kettel keeper - - -1\n", "line 2"},
      {"team GER 1 Land\nplayer Arno Kettel keeper - - 80\n", "line 2"},
  };
  for (const auto& c : cases) {
    try {
      read(c.text);
      // Reached only when nothing was thrown, which means the faulty text was accepted.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      // rfind with position 0 can match only at the start, so this is a prefix test; a message
      // that starts otherwise gives npos.
      EXPECT_EQ(std::string(e.what()).rfind(c.line, 0), 0u) << e.what();
    }
  }
}

TEST(DataGen, PlayerCodesMustBeKnownAndKeepersHaveNoDefencePosition) {
  // The first three cases each have one unknown code: task, attack, then defence. The last two use
  // known codes in a wrong combination, a keeper with a defence position and a field player
  // without one.
  struct tCase {
    const char* task;
    const char* attack;
    const char* defence;
  } cases[] = {
      {"captain", "RL", "HL"}, {"field", "XX", "HL"}, {"field", "RL", "HM"},
      {"keeper", "-", "HL"},   {"field", "RL", "-"},
  };
  for (const auto& c : cases) {
    qapf::RandomNumberGenerator random;
    Definition player;
    try {
      datagen::make_player(player_source(c.task, c.attack, c.defence, 70), random, player);
      ADD_FAILURE() << "accepted " << c.task << " " << c.attack << " " << c.defence;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("line 12", 0), 0u) << e.what();
    }
  }
}

TEST(DataGen, LooksNameTheGeneratedFacesAndTheShirtNumbersCell) {
  // The expected pairs fit a grid four cells wide and eight deep, counted from shirt 1. Shirt 7
  // has index 6, giving column 6 % 4 = 2 and row 6 / 4 = 1. Shirt 32 is the last cell, and 33
  // gives the first cell again.
  const struct {
    int shirt;
    const char* scroll;
  } cases[] = {{1, "0 0"}, {7, "2 1"}, {32, "3 7"}, {33, "0 0"}};
  for (const auto& c : cases) {
    auto source = player_source("field", "KM", "HML", 60);
    source.shirt = c.shirt;
    qapf::RandomNumberGenerator random;
    Definition player;
    datagen::make_player(source, random, player);
    const auto& look = player.visual_definition();
    EXPECT_EQ(look.identity_scroll(), c.scroll) << c.shirt;
    // Face and body skin are one tone.
    ASSERT_EQ(look.face_texture().size(), std::string("face_0.png").size());
    // Skips the five characters before the tone, so face_0.png leaves 0.png to compare with the
    // body's name. The size check before it keeps substr within the face name.
    EXPECT_EQ(look.face_texture().substr(5), look.body_texture().substr(5));
    // The expressions and the head shapes: one shape in full.
    EXPECT_EQ(look.blend_poses_size(), 18);
    // Counts the poses at full weight; the others may have smaller values, but exactly one must
    // reach 1.
    int full = 0;
    for (const auto& pose : look.blend_poses()) full += pose.value() >= 1.0f ? 1 : 0;
    EXPECT_EQ(full, 1);
    // Mesh and texture go together: either both are named or neither is.
    EXPECT_EQ(look.hairstyle_mesh().empty(), look.hairstyle_texture().empty());
  }
}

TEST(DataGen, SkillDrawsAreReproducibleAndStayOnTheScale) {
  const auto* status = Definition::StatusValues::descriptor();
  // The two ends of the accepted quality range are where a random spread would most easily leave
  // the scale.
  for (int quality : {0, 50, 100}) {
    for (const char* task : {"keeper", "field"}) {
      const bool keeper = std::string(task) == "keeper";
      // A keeper must be given no defence position, since make_player throws otherwise.
      const auto source = player_source(task, keeper ? "-" : "KM", keeper ? "-" : "HML", quality);
      qapf::RandomNumberGenerator a;
      // Two generators with the same seed are needed, because drawing from one advances its state
      // and a second player from it would differ.
      qapf::RandomNumberGenerator b;
      a.seed(9);
      b.seed(9);
      Definition first;
      Definition second;
      datagen::make_player(source, a, first);
      datagen::make_player(source, b, second);
      EXPECT_EQ(first.SerializeAsString(), second.SerializeAsString()) << task << " " << quality;
      EXPECT_TRUE(first.IsInitialized());
      EXPECT_EQ(first.standard_task() == Definition::PT_KEEPER, keeper);

      const auto& values = first.status_values();
      // Reads the skills through the descriptor, so a newly added one is held to the limits 5 and
      // 99 as well.
      for (int i = 0; i < status->field_count(); ++i) {
        const auto value = values.GetReflection()->GetInt32(values, status->field(i));
        EXPECT_GE(value, 5) << status->field(i)->name() << " at " << quality;
        EXPECT_LE(value, 99) << status->field(i)->name() << " at " << quality;
      }
    }
  }
}

// Heights by role: over many draws each role's mean sits at its own
// height, wings the smallest, and no draw strays beyond three spreads.
TEST(DataGen, BodySizeFollowsTheRole) {
  const struct {
    const char* task;
    const char* attack;
    const char* defence;
    float mean_cm;
  } roles[] = {{"field", "LA", "AL", 181.0f},  {"field", "RA", "AR", 181.0f},
               {"field", "RM", "HMR", 186.0f}, {"field", "RL", "HL", 191.0f},
               {"field", "RR", "HR", 191.0f},  {"field", "KM", "HML", 193.0f},
               {"keeper", "-", "-", 191.0f}};
  EXPECT_FLOAT_EQ(datagen::body_scale_of_height(192.0f), 0.85f) << "the rig's reference body";
  for (const auto& r : roles) {
    SCOPED_TRACE(r.attack);
    qapf::RandomNumberGenerator random;
    // The fixed seed gives the same draws on each run, so the limits below cannot pass one time
    // and fail the next.
    random.seed(3);
    double sum = 0.0;
    constexpr int DRAWS = 400;
    for (int i = 0; i < DRAWS; ++i) {
      Definition player;
      datagen::make_player(player_source(r.task, r.attack, r.defence, 70), random, player);
      // Turns the scale back into centimetres with the ratio checked above, 192 cm to 0.85; a
      // scale of 0.80 gives about 180.7 cm.
      const float cm = player.visual_definition().body_scale() * 192.0f / 0.85f;
      // A keeper, with a mean of 191, may measure from 175.5 to 206.5 cm.
      EXPECT_GE(cm, r.mean_cm - 15.5f);
      EXPECT_LE(cm, r.mean_cm + 15.5f);
      sum += cm;
    }
    // Averaging 400 draws shrinks the random spread by a factor of 20, so 1 cm is a wide enough
    // margin and still separates the 181, 186 and 191 cm roles.
    EXPECT_NEAR(sum / DRAWS, r.mean_cm, 1.0);
  }
}

}  // namespace
