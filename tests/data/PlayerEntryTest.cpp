// Player entries: names, ratings and the skill formulas.

#include "DataBuilders.h"
#include "data/PlayerEntry.h"

#include <qapf/RandomNumberGenerator.h>

#include <gtest/gtest.h>

#include <deque>
#include <limits>

namespace {

using ov::db::PlayerEntry;
using vtest::Definition;

// Checks what a player entry derives from its definition: names, ratings, stamina, passing,
// throwing and the keeper's block target. An entry keeps a pointer to the definition, so the tests
// build the definition first, keep it alive and may change it afterwards. Chance enters the block
// target through a source of draws; a queue of fixed numbers makes each outcome exact, and
// DRAW_MAX, the largest 32-bit value, is the draw that is hardest to save.
constexpr std::int32_t DRAW_MAX = 2147483647;

Definition field_player(int skill) {
  Definition d;
  d.set_first_name("Arvid");
  d.set_last_name("Quellmark");
  d.set_standard_task(Definition::PT_FIELD);
  d.set_default_attack_pos(Definition::AP_RL);
  d.set_default_defend_pos(Definition::DP_HMR);
  vtest::set_all_skills(d, skill);
  return d;
}

// Hands out the queued draws and counts them.
struct tDrawQueue {
  // Must hold at least as many draws as the code under test takes, since front() on an empty deque
  // is undefined.
  std::deque<std::int32_t> draws;
  int taken = 0;
  // The returned function refers to this object, so the queue must outlive it.
  std::function<std::int32_t()> source() {
    return [this]() {
      ++taken;
      const std::int32_t d = draws.front();
      draws.pop_front();
      return d;
    };
  }
};

TEST(PlayerEntry, DisplayNames) {
  struct tCase {
    const char* first;
    // Without a first name the short form drops the initial, its dot and the space, while the full
    // form keeps the space. Ó and Ł take two bytes each in UTF-8.
    const char* last;
    const char* short_name;
    const char* full_name;
  } cases[] = {{"Arvid", "Quellmark", "A. Quellmark", "Arvid Quellmark"},
               {"", "Quellmark", "Quellmark", " Quellmark"},
               // The initial is the whole first character, not its first byte.
               {"Ólafur", "Brandsson", "Ó. Brandsson", "Ólafur Brandsson"},
               {"Łukasz", "Wróbel", "Ł. Wróbel", "Łukasz Wróbel"}};
  for (const auto& c : cases) {
    Definition d;
    d.set_first_name(c.first);
    d.set_last_name(c.last);
    const PlayerEntry player(&d);
    EXPECT_EQ(player.get_short_name(), c.short_name);
    EXPECT_EQ(player.get_full_name(), c.full_name);
  }
}

TEST(PlayerEntry, RatingsSumTheirAttributesTimesTheFactor) {
  Definition d = field_player(70);
  PlayerEntry player(&d);
  // With all skills at 70 the sums show how many attributes count: ten for attack, nine for
  // defence, nine for a keeper and fourteen overall.
  EXPECT_EQ(player.get_attack_rating(), 700);
  EXPECT_EQ(player.get_defence_rating(), 630);
  EXPECT_EQ(player.get_keeper_rating(), 630);
  EXPECT_EQ(player.get_overall_rating(), 980);
  EXPECT_EQ(player.get_attack_position(), proto::RL);
  EXPECT_EQ(player.get_defence_position(), proto::HMR);

  // Changed after the entry was built: the task is read from the definition on each call.
  d.set_standard_task(Definition::PT_KEEPER);
  EXPECT_EQ(player.get_overall_rating(), 630)
      << "a keeper's overall rating takes the keeper attributes";

  // Attack sum 457 at factor 1.2 truncates 548.4 to 548.
  Definition sum = field_player(45);
  // Nine attributes at 45 make 405, and velocity adds 52.
  sum.mutable_status_values()->set_velocity(52);
  PlayerEntry strong(&sum);
  strong.set_factor(1.2f);
  EXPECT_EQ(strong.get_attack_rating(), 548);
}

TEST(PlayerEntry, RatingsOfAttributesFarBeyondTheScaleSaturate) {
  // The file's values are not bounded: sums beyond 32 bits must neither
  // overflow nor wrap round.
  constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
  struct tCase {
    std::int32_t skill;
    float factor;
    // Expected attack rating, a sum of ten attributes. 200000000 gives 2000000000, which still
    // fits, while the overall sum of fourteen would be 2800000000 and is cut to MAX. At factor 0.8
    // the sum for MAX is still eight times too large.
    std::int32_t expected;
  } cases[] = {{MAX, 1.0f, MAX},
               {MAX, 0.8f, MAX},
               {MIN, 1.0f, MIN},
               {200000000, 1.0f, 2000000000},
               {-200000000, 1.0f, -2000000000}};
  for (const auto& c : cases) {
    Definition d = field_player(0);
    vtest::set_all_skills(d, c.skill);
    PlayerEntry player(&d);
    player.set_factor(c.factor);
    EXPECT_EQ(player.get_attack_rating(), c.expected) << c.skill;
    EXPECT_EQ(player.get_overall_rating(), c.skill > 0 ? MAX : MIN) << c.skill;
    // Capacity is the bare stamina value with a floor of 1. The row with factor 0.8 expects the
    // full skill, so the factor plays no part.
    EXPECT_EQ(player.get_stamina_capacity(), c.skill > 0 ? c.skill : 1) << c.skill;
  }
}

TEST(PlayerEntry, EntryWithoutDefinitionReadsTheDefaultPlayer) {
  const PlayerEntry player(nullptr);
  EXPECT_EQ(player.get_definition().last_name(), "");
  EXPECT_FLOAT_EQ(player.get_definition().visual_definition().body_scale(), 0.85f);
  EXPECT_EQ(player.get_overall_rating(), 0);
  // The default player has no attack position of his own, and that reads as TH.
  EXPECT_EQ(player.get_attack_position(), proto::TH);
  EXPECT_EQ(player.get_stamina_capacity(), 1) << "capacity never divides by zero";
  EXPECT_FLOAT_EQ(player.get_factor(), 1.0f);
  EXPECT_FLOAT_EQ(player.get_level(), 1.2f);
}

TEST(PlayerEntry, BreakRecoveryIgnoresTheFactor) {
  struct tCase {
    int stamina, regeneration;
    // The values follow stamina * (0.35 + 0.35 * regeneration / 100): 80 and 50 give 80 * 0.525 =
    // 42.
    float expected;
  } cases[] = {{100, 0, 35.0f}, {100, 100, 70.0f}, {80, 50, 42.0f}, {0, 100, 0.0f}};
  for (const auto& c : cases) {
    Definition d = field_player(50);
    d.mutable_status_values()->set_stamina(c.stamina);
    d.mutable_status_values()->set_regeneration(c.regeneration);
    PlayerEntry player(&d);
    // If the factor counted, the first row would give 42 instead of 35.
    player.set_factor(1.2f);
    EXPECT_NEAR(player.get_break_recovery(), c.expected, 1e-4f)
        << c.stamina << "/" << c.regeneration;
    EXPECT_EQ(player.get_stamina_capacity(), c.stamina == 0 ? 1 : c.stamina);
  }
}

TEST(PlayerEntry, PassQualityFollowsTheChosenAttribute) {
  struct tCase {
    // The attribute that is not chosen is set to a different value in each row, so reading the
    // wrong one shows. Quality is 0.13201 at an attribute of 0 and passes 1 at 100, so it is not
    // capped there. The factor multiplies the result: 0.68019 * 1.2 = 0.81623.
    int pass, attack_pass;
    bool attack;
    float factor;
    float expected;
  } cases[] = {
      {50, 0, false, 1.0f, 0.68019f}, {0, 50, true, 1.0f, 0.68019f},
      {0, 90, false, 1.0f, 0.13201f}, {90, 100, true, 1.0f, 1.00614f},
      {50, 0, false, 1.2f, 0.81623f},
  };
  for (const auto& c : cases) {
    Definition d = field_player(0);
    d.mutable_status_values()->set_pass(c.pass);
    d.mutable_status_values()->set_attack_pass(c.attack_pass);
    PlayerEntry player(&d);
    player.set_factor(c.factor);
    EXPECT_NEAR(player.get_pass_quality(c.attack), c.expected, 1e-4f)
        << c.pass << "/" << c.attack_pass;
  }
}

TEST(PlayerEntry, ThrowSpeedRunsBetweenItsBounds) {
  struct tCase {
    int strength;
    bool jump;
    float factor;
    // From the ground the speed runs from 7 to 23, with a jump from 8 to 27, in a straight line
    // over strength: 8 + 19 * 0.5 = 17.5. The factor scales the whole speed, lower bound included:
    // 27 * 0.8 = 21.6.
    float expected;  // m/s
  } cases[] = {{0, false, 1.0f, 7.0f},   {0, true, 1.0f, 8.0f},    {100, false, 1.0f, 23.0f},
               {100, true, 1.0f, 27.0f}, {50, false, 1.0f, 15.0f}, {50, true, 1.0f, 17.5f},
               {100, true, 0.8f, 21.6f}};
  for (const auto& c : cases) {
    Definition d = field_player(50);
    d.mutable_status_values()->set_throw_strength(c.strength);
    PlayerEntry player(&d);
    player.set_factor(c.factor);
    EXPECT_NEAR(player.get_throw_speed(c.jump), c.expected, 1e-4f)
        << c.strength << (c.jump ? " jump" : "");
  }
}

TEST(PlayerEntry, ThrowAccuracyFallsWithDistance) {
  Definition d = field_player(50);
  PlayerEntry player(&d);
  EXPECT_NEAR(player.get_throw_accuracy(0.0f), 0.95f, 0.01f);
  EXPECT_NEAR(player.get_throw_accuracy(11.4f), 0.59f, 1e-4f);
  EXPECT_NEAR(player.get_throw_accuracy(40.0f), 0.21f, 0.01f);
  EXPECT_GT(player.get_throw_accuracy(5.0f), player.get_throw_accuracy(15.0f));
  player.set_factor(1.2f);
  // The factor multiplies the finished accuracy: 0.59 * 1.2 = 0.708.
  EXPECT_NEAR(player.get_throw_accuracy(11.4f), 0.708f, 1e-4f);
}

class BlockTarget : public ::testing::Test {
 protected:
  // All skills start at 0, so a save can come only from the limbs a test raises. keeper_ is
  // declared before entry_ because entry_ takes its address.
  BlockTarget() : keeper_(field_player(0)), entry_(&keeper_) {
    keeper_.set_standard_task(Definition::PT_KEEPER);
  }
  Definition keeper_;
  PlayerEntry entry_;
  tDrawQueue queue_;
};

TEST_F(BlockTarget, FullReachAlwaysSaves) {
  keeper_.mutable_status_values()->set_left_leg(100);
  // A single draw is queued: a save must not ask for a second one.
  queue_.draws = {DRAW_MAX};
  const Ogre::Vector2 result =
      entry_.get_block_target(Ogre::Vector2(-1.0f, -1.0f), queue_.source());
  EXPECT_EQ(result, Ogre::Vector2(-1.0f, -1.0f));
  EXPECT_EQ(queue_.taken, 1);
}

TEST_F(BlockTarget, SectorChoiceAndWeights) {
  struct tCase {
    const char* name;
    // Sectors are numbered row by row, x first: 0 is (-1, -1), 2 is (1, -1), 4 the centre and 6 is
    // (-1, 1). An x of -0.5 lies midway between sectors 0 and 1; sector 1 would weigh the legs 100
    // and 0 as one half and miss.
    Ogre::Vector2 target;
    int left_hand, left_leg, right_hand, right_leg;
    bool saved;  // with a draw of DRAW_MAX (u = 1) only a weight of 1 saves
  } cases[] = {
      {"tie between 0 and 1 takes index 0", {-0.5f, -1.0f}, 0, 100, 0, 0, true},
      {"index 1 is the mean of the legs", {0.0f, -1.0f}, 0, 100, 0, 0, false},
      {"index 2 takes left_hand", {1.0f, -1.0f}, 100, 0, 0, 0, true},
      {"index 2 does not take right_leg", {1.0f, -1.0f}, 0, 0, 0, 100, false},
      {"index 6 takes right_hand", {-1.0f, 1.0f}, 0, 0, 100, 0, true},
      {"index 4 needs both hands", {0.1f, 0.1f}, 100, 0, 100, 0, true},
  };
  for (const auto& c : cases) {
    auto& s = *keeper_.mutable_status_values();
    s.set_left_hand(c.left_hand);
    s.set_left_leg(c.left_leg);
    s.set_right_hand(c.right_hand);
    s.set_right_leg(c.right_leg);
    // Both are set anew in each row, because a save leaves the second draw in the queue and the
    // count runs on.
    queue_.draws = {DRAW_MAX, 0};
    queue_.taken = 0;
    const Ogre::Vector2 result = entry_.get_block_target(c.target, queue_.source());
    if (c.saved) {
      // A save returns the target itself, not the centre of its sector.
      EXPECT_EQ(result, c.target) << c.name;
      EXPECT_EQ(queue_.taken, 1) << c.name;
    } else {
      EXPECT_EQ(result, Ogre::Vector2(-1.0f, -1.0f))
          << c.name << ": a miss with draw 0 goes to sector 0";
      EXPECT_EQ(queue_.taken, 2) << c.name;
    }
  }
}

TEST_F(BlockTarget, MissDrawPicksEachSectorCentre) {
  // Reach 0: any draw above 0 misses; the second draw spreads over the nine sectors.
  const std::pair<std::int32_t, Ogre::Vector2> cases[] = {{0, {-1.0f, -1.0f}},
                                                          {DRAW_MAX / 9 + 1, {0.0f, -1.0f}},
                                                          {DRAW_MAX / 2, {0.0f, 0.0f}},
                                                          {DRAW_MAX, {1.0f, 1.0f}}};
  for (const auto& c : cases) {
    // The first draw, 1, is just above 0 and misses. The second is scaled to nine parts: DRAW_MAX
    // / 9 + 1 is the first value past one ninth and gives sector 1, one half gives 4.5 and so
    // sector 4, and DRAW_MAX itself has to end in sector 8, not 9.
    queue_.draws = {1, c.first};
    EXPECT_EQ(entry_.get_block_target(Ogre::Vector2(0.3f, 0.2f), queue_.source()), c.second)
        << c.first;
  }
}

TEST_F(BlockTarget, GameGeneratorGivesReproducibleSaves) {
  keeper_.mutable_status_values()->set_left_hand(60);
  keeper_.mutable_status_values()->set_right_hand(60);
  qapf::RandomNumberGenerator a;
  qapf::RandomNumberGenerator b;
  a.seed(77);
  b.seed(77);
  int saves = 0;
  for (int i = 0; i < 200; ++i) {
    const Ogre::Vector2 target(0.2f, 0.1f);
    // Both generators start from the same seed and serve one call each per round, so they stay in
    // step as long as equal calls take equally many draws.
    const Ogre::Vector2 first = entry_.get_block_target(target, a);
    EXPECT_EQ(first, entry_.get_block_target(target, b));
    // The target is not a sector centre, so a miss that lands in the middle sector, (0, 0), is not
    // counted as a save.
    if (first == target) {
      ++saves;
    } else {
      EXPECT_TRUE(std::abs(first.x) == 1.0f || first.x == 0.0f);
      EXPECT_TRUE(std::abs(first.y) == 1.0f || first.y == 0.0f);
    }
  }
  // The bounds lie 40 either side of 120, which is 60 percent of the 200 tries.
  EXPECT_GT(saves, 80);
  EXPECT_LT(saves, 160);
}

}  // namespace
