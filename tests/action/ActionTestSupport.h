#pragma once
// The scene of the action tests: the two-team game with animated bodies on
// the generated motion data, a match that also answers the actions'
// questions (level, statistics, fouls), and helpers that place players,
// hand them the ball and run the game until something happens.

#include "BodyTestSupport.h"
#include "PlayerTestSupport.h"
#include "action/ActionMatch.h"
#include "action/ActionRequests.h"

#include <functional>
#include <utility>
#include <vector>

namespace vtest {

// The match the action tests play in.
class ActionMatch : public scene::FakeTeamMatch, public ov::IActionMatch {
 public:
  ActionMatch() {
    fouls.reserve(8);
    pending_.reserve(8);
    holders.reserve(64);
  }
  int get_level() const override { return level; }
  void count_for_team(const ov::TeamModel& team, ov::eTeamCounter counter) override {
    ++counts[&team == home ? 0 : 1][counter];
  }
  // Judged through the game's scheduled calls, as the match model does.
  void judge_foul_later(const ov::tFoulParams& foul, float delay) override {
    const std::size_t slot = pending_.size();
    pending_.push_back(foul);
    game->get_schedule_manager().schedule(delay, [this, slot] { fouls.push_back(pending_[slot]); });
  }
  int count(const ov::TeamModel& team, ov::eTeamCounter counter) const {
    return counts[&team == home ? 0 : 1][counter];
  }

  int level = 2;
  int counts[2][3] = {};  // home, visitor; by counter
  std::vector<ov::tFoulParams> fouls;
  // The game whose scheduled calls judge the fouls.
  ov::BasicGame* game = nullptr;

 private:
  std::vector<ov::tFoulParams> pending_;
};

struct tActionSceneSetup {
  // The players' bodies deflect the free ball.
  bool bodies = false;
  unsigned seed = 5489;
  // The visitors' squad, when not the database's.
  const ov::db::TeamEntry* visitor_entry = nullptr;
};

// Both teams with animated bodies, every player on the bench until a test
// puts him on court; the ball lies free, owned by the home team.
class ActionScene {
 public:
  explicit ActionScene(const tActionSceneSetup& setup = tActionSceneSetup());
  ~ActionScene();

  // A field player (0 to 5) of the home or the visitor team, in the order
  // the team made them (the team's own list changes its order).
  ov::PlayerModel& home(int index);
  ov::PlayerModel& visitor(int index);
  ov::PlayerModel& home_keeper();
  ov::PlayerModel& visitor_keeper();

  // Puts him on court at (x, z) facing the court angle (degrees), looking
  // that way; he stands still.
  void place(ov::PlayerModel& player, float x, float z, float heading);
  // He looks at the point (his look-at holds it).
  void look_at(ov::PlayerModel& player, const Ogre::Vector3& point);
  // The player holds the ball, his team owns it.
  void give_ball(ov::PlayerModel& player);

  void run(int ticks);
  // Runs until the condition holds (true) or the ticks run out (false).
  bool run_until(const std::function<bool()>& condition, int ticks);

  // The body's heading as a court angle in degrees.
  static float heading_of(const ov::PlayerModel& player);

  ActionMatch match;
  qapf::SmartPtr<scene::TeamGame> game;
  ov::BallModel& ball();

 private:
  std::vector<ov::PlayerModel*> home_, visitor_;
};

// Degrees between the body's facing and the direction to the point (x, z).
float facing_error(const ov::PlayerModel& player, const Ogre::Vector2& point);
// Degrees between the direction a throwing clip throws (the body's facing
// turned by the clip's direction angle) and the direction to the point.
float throw_direction_error(const ov::PlayerModel& player,
                            const ov::movement::ThrowingMotionSpace::AnimationSample& clip,
                            const Ogre::Vector2& point);

}  // namespace vtest
