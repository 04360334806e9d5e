// The game's own scripts, as staged in the game folder: they start cleanly
// and give sensible handball answers.

#include <boost/python.hpp>
#include "TestPaths.h"

#include "ScriptTestSupport.h"
#include "TeamScene.h"
#include "scripting/HeadlessBallView.h"
#include "scripting/PythonBinding.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace bp = boost::python;
using ov::bind::PythonBinding;
using vtest::count_lines;
using vtest::join_lines;
using vtest::read_script_log;

TEST(GameScripts, StartWithoutErrorsAndSendPrintsToTheLog) {
  PythonBinding binding;
  binding.setup(vtest::stage_dir().string() + "/", "media/scripts/");
  ASSERT_TRUE(binding.is_started());
  const auto log = read_script_log();
  EXPECT_EQ(count_lines(log, "[ERROR]"), 0) << join_lines(log);
  EXPECT_EQ(bp::extract<std::string>(binding.get_namespace()["working_dir"])(),
            vtest::stage_dir().string() + "/media/scripts/");

  bp::exec(
      "def probe():\n"
      "    import sys, myerr\n"
      "    print('hello from the game scripts')\n"
      "    return isinstance(sys.stdout, myerr.stderr) and isinstance(sys.stderr, myerr.stderr)\n",
      binding.get_namespace(), binding.get_namespace());
  const auto probe = binding.call_function("probe", bp::tuple());
  ASSERT_TRUE(probe.has_value());
  EXPECT_TRUE(bp::extract<bool>(*probe)()) << "inside the scripts, print() goes to the script log";
  EXPECT_EQ(count_lines(read_script_log(), "[INFO]\tPython: hello from the game scripts"), 1);
}

// --- What the game's scripts answer, on a headless two-team scene ----------

namespace {

class GameScriptAnswers : public ::testing::Test {
 protected:
  GameScriptAnswers() {
    binding_.setup(vtest::stage_dir().string() + "/", "media/scripts/");
    game_ = std::make_unique<scene::TeamGame>(match_);
    // Everybody out of the way in the home team's own corner (home attacks
    // the goal at z = -20) unless a test places him.
    for (ov::TeamModel* team : {game_->home.get(), game_->visitor.get()})
      for (ov::PlayerModel* p : team->get_field_players()) place(p, Ogre::Vector3(9.5f, 0, 19));
  }

  // The body and the team member's record of it (which the tick keeps level).
  static void place(ov::PlayerModel* p, const Ogre::Vector3& at) {
    p->set_position(at);
    p->set_member_position(Ogre::Vector2(at.x, at.z));
  }
  ~GameScriptAnswers() override { ov::bind::release_script_objects(nullptr); }

  ov::PlayerModel* home(int i) {
    return game_->home->get_field_players()[static_cast<std::size_t>(i)];
  }
  ov::PlayerModel* visitor(int i) {
    return game_->visitor->get_field_players()[static_cast<std::size_t>(i)];
  }
  const ov::bind::tScriptMethods& methods() const { return binding_.get_script_methods(); }

  PythonBinding binding_;
  scene::FakeTeamMatch match_;
  std::unique_ptr<scene::TeamGame> game_;
};

TEST_F(GameScriptAnswers, PassRatingPrefersFreeTeamMatesCloserToTheGoal) {
  ov::PlayerModel* holder = home(0);
  place(holder, Ogre::Vector3(0, 0, 0));
  const struct {
    const char* name;
    Ogre::Vector3 better;
    Ogre::Vector3 worse;
    Ogre::Vector3 opponent;  // placed for both
  } cases[] = {
      {"closer to the goal", {-4, 0, -9}, {-4, 0, 4}, {9, 0, 19}},
      {"free beats marked", {4, 0, -8}, {-4, 0, -8}, {-4.5f, 0, -8.5f}},
      {"open lane beats a blocked one", {6, 0, -6}, {-6, 0, -6}, {-3, 0, -3}},
      {"short beats very long", {0, 0, -8}, {9, 0, -18}, {9, 0, 19}},
  };
  for (const auto& c : cases) {
    place(home(1), c.better);
    place(home(2), c.worse);
    place(visitor(0), c.opponent);
    const float better = methods().rate_pass_partner(holder, home(1));
    const float worse = methods().rate_pass_partner(holder, home(2));
    EXPECT_GT(better, worse) << c.name;
  }
  EXPECT_LT(methods().rate_pass_partner(holder, holder), 0.0f);
  EXPECT_LT(methods().rate_pass_partner(holder, visitor(1)), 0.0f) << "never to an opponent";
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

TEST_F(GameScriptAnswers, ReactionTimeGrowsWithTheWayAndTheFatigue) {
  ov::PlayerModel* p = home(0);
  const float full = p->get_stamina();
  auto reaction = [&](float z, float stamina_share, ov::eTeamState state) {
    place(p, Ogre::Vector3(0, 0, z));
    p->set_stamina(full * stamina_share);
    return methods().calc_state_change_reaction_time(p, state);
  };
  // Home defends the goal at z = +20.
  EXPECT_LT(reaction(14, 1, ov::TS_DEFEND), reaction(0, 1, ov::TS_DEFEND));
  EXPECT_LT(reaction(0, 1, ov::TS_DEFEND), reaction(-15, 1, ov::TS_DEFEND));
  EXPECT_LT(reaction(-14, 1, ov::TS_ATTACK), reaction(10, 1, ov::TS_ATTACK));
  EXPECT_LT(reaction(0, 1, ov::TS_DEFEND), reaction(0, 0.2f, ov::TS_DEFEND));
  EXPECT_LT(reaction(0, 0.2f, ov::TS_DEFEND), reaction(0, 0, ov::TS_DEFEND));
  for (float z : {-20.0f, 0.0f, 20.0f})
    for (float share : {0.0f, 1.0f}) {
      const float t = reaction(z, share, ov::TS_DEFEND);
      EXPECT_GT(t, 0.0f);
      EXPECT_LE(t, 1.5f);
    }
}

TEST_F(GameScriptAnswers, DefenceValuesSpreadTheLineAndShiftItToTheBall) {
  for (int count : {1, 3, 5, 6}) {
    for (float ball : {0.0f, 0.3f, 0.5f, 1.0f}) {
      float previous = -1.0f;
      for (int index = 0; index < count; ++index) {
        const float v = methods().calc_defense_value_generic(index, count, ball);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        EXPECT_GT(v, previous) << "spread by index: " << index << " of " << count;
        previous = v;
        // The ball on one side pulls every defender that way.
        EXPECT_LT(methods().calc_defense_value_generic(index, count, 0.0f),
                  methods().calc_defense_value_generic(index, count, 1.0f));
      }
    }
  }
  // With the ball in the middle the line is symmetric.
  for (int index = 0; index < 6; ++index)
    EXPECT_NEAR(methods().calc_defense_value_generic(index, 6, 0.5f) +
                    methods().calc_defense_value_generic(5 - index, 6, 0.5f),
                1.0f, 1e-5f);
}

TEST_F(GameScriptAnswers, TheMatchCameraFollowsTheBall) {
  ov::HeadlessBallView view(*game_->ball);
  auto camera_for = [&](float z) {
    game_->ball->set_position(Ogre::Vector3(2, 1, z));
    view.update();
    return methods().init_game_cam(&view);
  };
  for (float z : {-15.0f, 0.0f, 12.0f}) {
    const ov::tCameraState state = camera_for(z);
    EXPECT_NE(state.position, Ogre::Vector3::ZERO) << "not the default";
    const Ogre::Vector3 back = (state.position - Ogre::Vector3(1, 1, z)).normalisedCopy();
    EXPECT_GT(state.get_look_vector().dotProduct(back), 0.99f) << "the camera looks at the ball";
  }
  EXPECT_LT(camera_for(-15).position.z, camera_for(12).position.z);

  // Each frame closes part of the gap; the state converges on the ball.
  ov::tCameraState state = camera_for(-15);
  game_->ball->set_position(Ogre::Vector3(0, 1, 15));
  view.update();
  float gap = 1e9f;
  const ov::tCameraState target = methods().init_game_cam(&view);
  for (int frame = 0; frame < 240; ++frame) {
    state = methods().update_game_cam(state, 1.0f / 60.0f, frame / 60.0f, &view);
    const float now = state.position.distance(target.position);
    EXPECT_LE(now, gap + 1e-4f);
    gap = now;
  }
  EXPECT_LT(gap, 0.1f);

  for (ov::eFieldSide side : {ov::FS_LEFT, ov::FS_RIGHT}) {
    const ov::tCameraState seven = methods().init_7m_cam(side);
    const float goal_z = side == ov::FS_LEFT ? 20.0f : -20.0f;
    EXPECT_GT(-seven.get_look_vector().z * goal_z, 0.0f) << "faces the goal";
    const ov::tCameraState pushed = methods().update_7m_cam(seven, 1.0f / 30.0f, 0.5f);
    EXPECT_LT(std::abs(goal_z - pushed.position.z), std::abs(goal_z - seven.position.z));
  }
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

}  // namespace
