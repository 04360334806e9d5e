/*
 * Compares the players on court pair by pair once a tick and counts two kinds of bad meeting,
 * split by the kind of play. observe gathers the bodies and passes each pair to look, which keeps
 * a small history per pair: how long they have been close, and the direction between them when
 * they came near. Call observe exactly once per tick, since spells are measured in calls and gaps
 * are found by the tick number.
 */
#include "BodyTally.h"

#include "engine/MatchTypes.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace matchsim {

void BodyTally::observe(float dt, float time, std::FILE* events) {
  ++tick_;
  events_ = events;
  const int state = match_.get_current_state_id();
  const int situation = state == ov::MS_PLAYING                                 ? BS_OPEN
                        : state == ov::MS_7MTHROW || state == ov::MS_7MDECISION ? BS_SEVEN
                                                                                : BS_SET;
  std::vector<std::pair<ov::PlayerModel*, int>> on_court;
  int team_index = 0;
  for (ov::TeamModel* team : {match_.get_home_team(), match_.get_visitor_team()}) {
    ++team_index;
    if (!team) continue;
    for (ov::PlayerModel* p : team->get_players())
      if (p->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT &&
          !match_.is_serving_time_penalty(*p))
        on_court.emplace_back(p, team_index);
  }
  // Home players are listed before visitors and i stays below j, so a pair arrives in the same
  // order while the teams' lists keep theirs. The map key and the sign of the line between the two
  // depend on that.
  for (std::size_t i = 0; i < on_court.size(); ++i)
    for (std::size_t j = i + 1; j < on_court.size(); ++j)
      look(*on_court[i].first, *on_court[j].first, on_court[i].second != on_court[j].second,
           situation, dt, time);
}

void BodyTally::look(ov::PlayerModel& a, ov::PlayerModel& b, bool opponents, int situation,
                     float dt, float time) {
  tPair& pair = pairs_[{&a, &b}];
  const Ogre::Vector2 line = b.get_position_2d() - a.get_position_2d();
  const float distance = line.length();
  // A pair not seen last tick (one was off court) starts afresh.
  if (pair.seen + 1 != tick_) pair = tPair{};
  pair.seen = tick_;
  const auto s = static_cast<std::size_t>(situation);

  if (distance < CLOSE_DISTANCE) {
    // Equality makes a spell count once: with CLOSE_TICKS at 2, the third close tick in a row
    // matches, and the fourth and later ones have gone past it.
    if (++pair.close_ticks == CLOSE_TICKS + 1) {
      ++tally_.close_spells[s];
      if (events_)
        std::fprintf(events_, "close t%7.1f %s %s %.2f m situation %d\n", static_cast<double>(time),
                     a.get_entry().get_short_name().c_str(), b.get_entry().get_short_name().c_str(),
                     static_cast<double>(distance), situation);
    }
    tally_.longest_close =
        std::max(tally_.longest_close, static_cast<float>(pair.close_ticks) * dt);
  } else {
    pair.close_ticks = 0;
  }

  if (distance >= NEAR_DISTANCE) {
    pair.near = false;
    return;
  }
  // The first tick within range stores the reference line and measures nothing. Leaving the range
  // clears near, so a later approach gets a new line and can count again.
  if (!pair.near) {
    pair.near = true;
    pair.passed = false;
    pair.first = line;
    return;
  }
  if (pair.passed || distance <= 0.0f || pair.first.length() <= 0.0f) return;
  // Cosine of the turn since the spell began; 120 degrees gives a limit of -0.5. From (0.5, 0) to
  // (-0.4, 0.1) the cosine is about -0.97 and counts, while a turn to (0, 0.5) gives 0 and does
  // not.
  const float cosine = line.dotProduct(pair.first) / (distance * pair.first.length());
  if (cosine < std::cos(PASS_DEGREES * 3.14159265f / 180.0f)) {
    pair.passed = true;
    ++tally_.pass_throughs[s];
    if (opponents) ++tally_.opponent_pass_throughs;
    if (events_)
      std::fprintf(events_, "pass-through t%7.1f %s %s situation %d\n", static_cast<double>(time),
                   a.get_entry().get_short_name().c_str(), b.get_entry().get_short_name().c_str(),
                   situation);
  }
}

}  // namespace matchsim
