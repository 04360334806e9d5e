// Seeded computer matches with the game's scripts watched tick by tick from
// the bodies' places on the floor, keepers included: no two players' centres
// stay closer than 0.35 m for more than two ticks, and no body passes
// through another (the line between two players turns by more than 120
// degrees while they stay within 0.6 m of each other), in open play and at
// the set pieces alike.

#include "SeededMatches.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace body_contact {

constexpr float CLOSE = 0.35f;
constexpr int CLOSE_TICKS = 2;
constexpr float NEAR = 0.6f;
constexpr float TURN_DEGREES = 120.0f;

struct tPair {
  int close_ticks = 0;
  bool near = false;
  bool passed = false;
  Ogre::Vector2 first = Ogre::Vector2::ZERO;
  int seen = -1;
};

struct tCount {
  int pair_ticks = 0;
  int close = 0;
  int through = 0;
  std::vector<std::string> seen;  // the first few, for the message
};

void note(tCount& count, const std::string& what) {
  if (count.seen.size() < 8) count.seen.push_back(what);
}

void watch_match(const vtest::tSeededMatch& m, tCount& count) {
  std::map<std::pair<const void*, const void*>, tPair> pairs;
  vtest::play_seeded_match(m, 180, 30 * 60 * 10, [&](ov::MatchModel& match, int t, float) {
    std::vector<ov::PlayerModel*> on_court;
    for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()})
      for (ov::PlayerModel* p : team->get_players())
        if (p->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT &&
            !match.is_serving_time_penalty(*p))
          on_court.push_back(p);
    for (std::size_t i = 0; i < on_court.size(); ++i)
      for (std::size_t j = i + 1; j < on_court.size(); ++j) {
        tPair& pair = pairs[{on_court[i], on_court[j]}];
        if (pair.seen + 1 != t) pair = tPair{};
        pair.seen = t;
        ++count.pair_ticks;
        const Ogre::Vector2 line = on_court[j]->get_position_2d() - on_court[i]->get_position_2d();
        const float distance = line.length();
        std::ostringstream where;
        where << "seed " << m.seed << " tick " << t << " state " << match.get_current_state_id()
              << " players " << i << "," << j << " " << distance << " m";
        pair.close_ticks = distance < CLOSE ? pair.close_ticks + 1 : 0;
        if (pair.close_ticks == CLOSE_TICKS + 1) {
          ++count.close;
          note(count, "close: " + where.str());
        }
        if (distance >= NEAR) {
          pair.near = false;
          continue;
        }
        if (!pair.near) {
          pair = tPair{pair.close_ticks, true, false, line, t};
          continue;
        }
        if (pair.passed || distance <= 0.0f || pair.first.length() <= 0.0f) continue;
        const float turned = std::acos(std::max(
            -1.0f, std::min(1.0f, line.dotProduct(pair.first) / (distance * pair.first.length()))));
        if (turned * 180.0f / 3.14159265f > TURN_DEGREES) {
          pair.passed = true;
          ++count.through;
          note(count, "through: " + where.str());
        }
      }
  });
}

}  // namespace body_contact

// Three short matches, each level of play once among them.
TEST(BodyContact, PlayersNeitherOverlapNorPassThroughEachOther) {
  const vtest::tSeededMatch matches[] = {
      {"DEN", "ESP", 5, 1}, {"GER", "FRA", 9, 3}, {"NOR", "SWE", 13, 4}};
  body_contact::tCount count;
  for (const auto& m : matches) body_contact::watch_match(m, count);
  ASSERT_GT(count.pair_ticks, 2500000) << "too little play watched";
  std::ostringstream seen;
  for (const std::string& s : count.seen) seen << "\n  " << s;
  EXPECT_EQ(count.close, 0) << "spells closer than 0.35 m:" << seen.str();
  EXPECT_EQ(count.through, 0) << "bodies passing through:" << seen.str();
}
