// The game's own scripts, as staged in the game folder: they start cleanly
// and give sensible handball answers.

#include <boost/python.hpp>
#include "TestPaths.h"

#include "CameraFigures.h"
#include "ScriptTestSupport.h"
#include "TeamScene.h"
#include "scripting/HeadlessBallView.h"
#include "scripting/PythonBinding.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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
  // A team-mate standing outside the lines (on his way on or off, by the
  // bench) cannot take the ball in play, however free he stands.
  for (const Ogre::Vector3& off :
       {Ogre::Vector3(10.6f, 0, 1), Ogre::Vector3(-10.2f, 0, -3), Ogre::Vector3(2, 0, -20.5f)}) {
    place(home(1), off);
    EXPECT_LT(methods().rate_pass_partner(holder, home(1)), 0.0f) << off;
  }
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

// The walk over the opponents that the pass rating leaves to the game gives
// the figures of the walk written in the script, bit for bit, so that no
// rating and no match changes: an opponent in the lane, one marking the
// receiver at the lane's end, one behind the holder, one on the way's line
// beyond the receiver, a pass of no length, opponents far off.
TEST_F(GameScriptAnswers, PassLaneFiguresAreThoseOfTheScriptsOwnWalk) {
  bp::object ns = binding_.get_namespace();
  bp::exec(
      "def walked(holder, candidate, room2, lane2):\n"
      "    s, e = holder.get_position_2d(), candidate.get_position_2d()\n"
      "    hx, hy, cx, cy = s.x, s.y, e.x, e.y\n"
      "    span_x, span_y = cx - hx, cy - hy\n"
      "    length2 = span_x * span_x + span_y * span_y\n"
      "    nearest2, blockers = room2, 0\n"
      "    for ox, oy in candidate.get_team().get_enemy_team().get_field_positions_2d():\n"
      "        dx, dy = ox - cx, oy - cy\n"
      "        d2 = dx * dx + dy * dy\n"
      "        if d2 < nearest2:\n"
      "            nearest2 = d2\n"
      "        if d2 < lane2 or length2 <= 1e-9:\n"
      "            continue\n"
      "        t = ((ox - hx) * span_x + (oy - hy) * span_y) / length2\n"
      "        t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t\n"
      "        lx, ly = ox - (hx + span_x * t), oy - (hy + span_y * t)\n"
      "        if lx * lx + ly * ly < lane2:\n"
      "            blockers += 1\n"
      "    return (nearest2, blockers, length2)\n"
      "def measured(holder, candidate, room2, lane2):\n"
      "    return candidate.get_team().get_enemy_team().measure_pass_lane(\n"
      "        holder, candidate, room2, lane2)\n",
      ns, ns);
  ov::PlayerModel* holder = home(0);
  ov::PlayerModel* receiver = home(1);
  const struct {
    const char* name;
    Ogre::Vector3 holder;
    Ogre::Vector3 receiver;
    std::vector<Ogre::Vector3> opponents;
    int blockers;
  } cases[] = {
      {"one in the lane", {0.3f, 0, 0.1f}, {-6.7f, 0, -6.2f}, {{-3.1f, 0, -2.9f}}, 1},
      {"one marking the receiver", {1, 0, 2}, {4.5f, 0, -8}, {{4.9f, 0, -8.3f}}, 0},
      {"one behind the holder", {0, 0, 0}, {0, 0, -9}, {{0.2f, 0, 0.7f}}, 1},
      {"one beyond the receiver", {0, 0, 0}, {0, 0, -9}, {{0.1f, 0, -10.6f}}, 0},
      {"a pass of no length", {2, 0, 3}, {2, 0, 3}, {{2.4f, 0, 3.3f}, {5, 0, 5}}, 0},
      {"all far off",
       {-3.3f, 0, 1.7f},
       {5.1f, 0, -11.9f},
       {{9.5f, 0, 19}, {-9.1f, 0, 18.2f}, {0.7f, 0, 15}},
       0},
      {"three in a crowded lane",
       {-1, 0, 6},
       {7, 0, -10},
       {{0.1f, 0, 3.9f}, {2.8f, 0, -1.7f}, {5.4f, 0, -6.6f}, {6.7f, 0, -9.6f}},
       3},
  };
  for (const auto& c : cases) {
    place(holder, c.holder);
    place(receiver, c.receiver);
    const int opponents = static_cast<int>(game_->visitor->get_field_players().size());
    for (int i = 0; i < opponents; ++i)
      place(visitor(i), i < static_cast<int>(c.opponents.size())
                            ? c.opponents[static_cast<std::size_t>(i)]
                            : Ogre::Vector3(9.5f, 0, 19.0f + static_cast<float>(i)));
    for (double room2 : {16.0, 0.25})
      for (double lane2 : {1.0, 2.25}) {
        const bp::object args = bp::make_tuple(ov::bind::to_script(holder),
                                               ov::bind::to_script(receiver), room2, lane2);
        const bp::object expected = ns["walked"](*args);
        const bp::object got = ns["measured"](*args);
        EXPECT_TRUE(bp::extract<bool>(expected == got)())
            << c.name << " room2 " << room2 << " lane2 " << lane2 << ": walked "
            << bp::extract<std::string>(bp::str(expected))() << ", measured "
            << bp::extract<std::string>(bp::str(got))();
        if (room2 == 16.0 && lane2 == 1.0) {
          EXPECT_EQ(bp::extract<int>(got[1])(), c.blockers) << c.name;
        }
      }
  }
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

// The turn between two camera states, in degrees.
float turn_degrees(const ov::tCameraState& a, const ov::tCameraState& b) {
  const Ogre::Quaternion r = b.orientation * a.orientation.Inverse();
  const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(s, std::abs(r.w)) * 57.29578f;
}

bool inside_hall(const Ogre::Vector3& p) {
  return std::abs(p.x) <= 33.0f && std::abs(p.z) <= 43.0f && p.y >= 1.5f && p.y <= 14.0f;
}

TEST_F(GameScriptAnswers, TheBroadcastCameraStandsOnTheMainStandAndLooksAtThePlay) {
  ov::HeadlessBallView view(*game_->ball);
  game_->ball->set_position(Ogre::Vector3(2, 1, 12));
  view.update();
  const ov::tCameraState state = methods().init_game_cam(&view);
  // On the rail above the main stand, a little more than half-way along
  // with the ball, aimed a little below the ball.
  EXPECT_TRUE(state.position.positionEquals(Ogre::Vector3(-23, 9.5f, 6.6f), 1e-3f))
      << state.position;
  const Ogre::Vector3 aim(2, 1.2f, 12);
  EXPECT_GT(state.get_look_vector().dotProduct((state.position - aim).normalisedCopy()), 0.9999f);
  EXPECT_NEAR((state.orientation * Ogre::Vector3::UNIT_X).y, 0.0f, 1e-5f) << "level horizon";
  // With nobody around the ball it shows 24 m of court at 16:9.
  const float distance = state.position.distance(aim);
  const float horizontal = 2.0f * std::atan(std::tan(state.fov.valueRadians() / 2) * 16 / 9);
  EXPECT_NEAR(2.0f * distance * std::tan(horizontal / 2), 24.0f, 0.05f);
  // A 4:3 screen gets the same width with a taller picture.
  view.set_widescreen(false);
  EXPECT_GT(methods().init_game_cam(&view).fov.valueRadians(), state.fov.valueRadians());
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

TEST_F(GameScriptAnswers, TheBroadcastCameraFollowsSmoothlyAndCutsWhenTheBallIsPutElsewhere) {
  ov::HeadlessBallView view(*game_->ball);
  game_->ball->set_position(Ogre::Vector3(0, 1, -15));
  view.update();
  ov::tCameraState state = methods().init_game_cam(&view);
  const float dt = 1.0f / 60.0f;
  float time = 0.0f;
  float last_rate = 0.0f;
  // A fast break along the court at 8 m/s, then the ball stands still.
  for (int frame = 0; frame < 360; ++frame) {
    const float z = std::min(-15.0f + 8.0f * frame * dt, 15.0f);
    game_->ball->set_position(Ogre::Vector3(3, 1, z));
    view.update();
    time += dt;
    const ov::tCameraState next = methods().update_game_cam(state, dt, time, &view);
    const float rate = turn_degrees(state, next) / dt;
    EXPECT_LE(rate, 60.0f) << "frame " << frame;
    EXPECT_LE(std::abs(rate - last_rate) / dt, 180.0f) << "frame " << frame;
    EXPECT_TRUE(inside_hall(next.position)) << next.position;
    last_rate = rate;
    state = next;
  }
  // Settled on the ball.
  const Ogre::Vector3 back = (state.position - Ogre::Vector3(3, 1.2f, 15)).normalisedCopy();
  EXPECT_GT(state.get_look_vector().dotProduct(back), 0.999f);
  EXPECT_GT(state.position.z, 5.0f) << "the rail went with the play";

  // The ball put at the other end of the court: a cut, not a swing.
  game_->ball->set_position(Ogre::Vector3(0, 1, -18));
  view.update();
  const ov::tCameraState cut = methods().update_game_cam(state, dt, time + dt, &view);
  const Ogre::Vector3 at = (cut.position - Ogre::Vector3(0, 1.2f, -18)).normalisedCopy();
  EXPECT_GT(cut.get_look_vector().dotProduct(at), 0.9999f);
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

// While the teams walk on before a period the camera frames the players
// coming on from the far side line, not the ball waiting on the centre
// spot: from its first picture every player stands inside it, head and
// feet, in its middle band and large enough to be told apart.
TEST_F(GameScriptAnswers, TheBroadcastCameraFramesTheTeamsWalkingOn) {
  match_.state = ov::MS_GOTOFIELD;
  int i = 0;
  for (ov::TeamModel* team : {game_->home.get(), game_->visitor.get()})
    for (ov::PlayerModel* p : team->get_field_players()) {
      const float side = team == game_->home.get() ? -1.0f : 1.0f;
      place(p, Ogre::Vector3(11.0f - 0.6f * static_cast<float>(i % 3), 0.0f,
                             side * (1.0f + 0.8f * static_cast<float>(i % 6))));
      ++i;
    }
  ov::HeadlessBallView view(*game_->ball);
  game_->ball->set_position(Ogre::Vector3(0, 0.1f, 0));
  view.update();
  ov::tCameraState state = methods().init_game_cam(&view);
  const float dt = 1.0f / 60.0f;
  for (int frame = 0; frame < 60; ++frame) {
    if (frame > 0) state = methods().update_game_cam(state, dt, frame * dt, &view);
    double middle = 0.0, height = 0.0;
    int players = 0;
    for (ov::TeamModel* team : {game_->home.get(), game_->visitor.get()})
      for (ov::PlayerModel* p : team->get_field_players()) {
        const camfig::tProjection feet = camfig::project(state, p->get_position(), 16.0 / 9.0);
        const camfig::tProjection head =
            camfig::project(state, p->get_position() + Ogre::Vector3(0, 1.9f, 0), 16.0 / 9.0);
        for (const camfig::tProjection& seen : {feet, head})
          EXPECT_TRUE(seen.in_front && std::abs(seen.x) <= 1.0 && std::abs(seen.y) <= 1.0)
              << "frame " << frame << ": " << p->get_position() << " at " << seen.x << ", "
              << seen.y;
        middle += 0.5 * (feet.y + head.y);
        height += 0.5 * (head.y - feet.y);  // a share of the picture's height
        ++players;
      }
    middle /= players;
    height /= players;
    EXPECT_LT(std::abs(middle), 0.3) << "frame " << frame;
    EXPECT_GT(height, 0.13) << "frame " << frame;
  }
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

TEST_F(GameScriptAnswers, TheSevenMetreCameraStandsBehindTheThrowerAndTurnsWithTheBall) {
  for (ov::eFieldSide side : {ov::FS_LEFT, ov::FS_RIGHT}) {
    const float sign = side == ov::FS_LEFT ? 1.0f : -1.0f;
    const ov::tCameraState seven = methods().init_7m_cam(side);
    // 13 m behind the seven-metre spot, above the players at the
    // free-throw line, aimed 3 m in front of the goal.
    EXPECT_TRUE(seven.position.positionEquals(Ogre::Vector3(-3, 5.5f, 0), 1e-4f)) << seven.position;
    const Ogre::Vector3 aim(0, 1.2f, 17 * sign);
    EXPECT_GT(seven.get_look_vector().dotProduct((seven.position - aim).normalisedCopy()), 0.9999f);
    EXPECT_NEAR(seven.fov.valueDegrees(), 30.0f, 1e-3f);
    // Without the ball's view it holds its picture.
    const ov::tCameraState held = methods().update_7m_cam(seven, 1.0f / 30.0f, 0.1f);
    EXPECT_LT(turn_degrees(seven, held), 1e-3f);
    // The thrower walks in from the wing: the camera turns towards him, no
    // faster than its limits.
    ov::HeadlessBallView view(*game_->ball);
    game_->ball->set_position(Ogre::Vector3(8, 1, 12 * sign));
    view.update();
    ov::tCameraState state = seven;
    float turned = 0.0f;
    for (int tick = 0; tick < 30; ++tick) {
      const ov::tCameraState next =
          methods().update_7m_cam(state, 1.0f / 30.0f, tick / 30.0f, &view);
      EXPECT_LE(turn_degrees(state, next) * 30.0f, 45.0f);
      turned += turn_degrees(state, next);
      state = next;
    }
    EXPECT_GT(turned, 3.0f);
    EXPECT_GT(-state.get_look_vector().x * 1.0f, -seven.get_look_vector().x) << "towards +x";
  }
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

// A shoot-out: the thrower at the spot, the keeper in his goal, everybody
// else waiting at the bench beside the court. The seven-metre camera takes
// the wide shot from the main stand, level with the spot, and keeps the goal
// mouth, the ball and the players nearest it inside the picture's central
// 80 % while it holds still.
TEST_F(GameScriptAnswers, TheSevenMetreCameraShowsAShootOutFromTheMainStand) {
  for (ov::TeamModel* team : {game_->home.get(), game_->visitor.get()}) {
    for (ov::PlayerModel* p : team->get_field_players()) place(p, Ogre::Vector3(11, 0, 3));
    if (ov::PlayerModel* keeper = team->get_keeper()) place(keeper, Ogre::Vector3(1, 0, -40));
  }
  ov::PlayerModel* thrower = home(0);
  place(thrower, Ogre::Vector3(0, 0, 13));
  ov::PlayerModel* keeper = game_->visitor->get_keeper();
  ASSERT_NE(keeper, nullptr);
  place(keeper, Ogre::Vector3(0, 0, 17));
  game_->ball->set_ball_holder(thrower);
  game_->ball->set_position(Ogre::Vector3(0.3f, 1, 13));
  ov::HeadlessBallView view(*game_->ball);
  view.update();
  // The broadcast camera saw the court before the throw's camera starts.
  ov::tCameraState broadcast = methods().init_game_cam(&view);
  for (int frame = 0; frame < 3; ++frame)
    broadcast = methods().update_game_cam(broadcast, 1.0f / 60.0f, frame / 60.0f, &view);

  ov::tCameraState state = methods().init_7m_cam(ov::FS_LEFT);
  EXPECT_TRUE(state.position.positionEquals(Ogre::Vector3(-20, 8, 12), 1e-4f)) << state.position;
  const Ogre::Vector3 shown[] = {{-1.5f, 0, 20}, {1.5f, 2, 20}, {0.3f, 1, 13},
                                 {0, 1, 17},     {11, 1, 3},    {0, 0.2f, 13}};
  for (int tick = 0; tick <= 30; ++tick) {
    for (const Ogre::Vector3& p : shown) {
      const camfig::tProjection at = camfig::project(state, p, 16.0 / 9.0);
      EXPECT_TRUE(at.in_front && std::abs(at.x) <= 0.8 && std::abs(at.y) <= 0.8)
          << p << " at tick " << tick << ": " << at.x << " " << at.y;
    }
    const ov::tCameraState next = methods().update_7m_cam(state, 1.0f / 30.0f, tick / 30.0f, &view);
    EXPECT_LT(turn_degrees(state, next), 0.5f) << "it holds still, tick " << tick;
    EXPECT_TRUE(next.position.positionEquals(state.position, 1e-4f));
    state = next;
  }
  // Everybody back on the court: the next throw is a match's again.
  for (ov::TeamModel* team : {game_->home.get(), game_->visitor.get()})
    for (ov::PlayerModel* p : team->get_field_players()) place(p, Ogre::Vector3(5, 0, 10));
  for (int frame = 0; frame < 3; ++frame)
    broadcast = methods().update_game_cam(broadcast, 1.0f / 60.0f, frame / 60.0f, &view);
  EXPECT_TRUE(methods()
                  .init_7m_cam(ov::FS_LEFT)
                  .position.positionEquals(Ogre::Vector3(-3, 5.5f, 0), 1e-4f));
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

// A throw in the match: everybody but the thrower outside the free-throw
// line, close to the spot. Once the blend in has had its time, the camera
// behind the spot zooms in on the group (the ball and its nearest players
// fill a useful share of the width), never under 28 degrees across and
// with the ball well inside the picture.
TEST_F(GameScriptAnswers, TheSevenMetreCameraZoomsInOnTheThrowOnceTheBlendHasEnded) {
  const float xs[] = {-4.0f, -2.5f, -1.0f, 1.0f, 2.5f, 4.0f};
  for (std::size_t i = 0; i < 6; ++i) {
    place(home(static_cast<int>(i)), Ogre::Vector3(xs[i], 0, 10.0f));
    place(visitor(static_cast<int>(i)), Ogre::Vector3(xs[i] + 0.5f, 0, 10.5f));
  }
  ov::PlayerModel* thrower = home(0);
  place(thrower, Ogre::Vector3(0, 0, 13));
  game_->ball->set_ball_holder(thrower);
  game_->ball->set_position(Ogre::Vector3(0.3f, 1, 13));
  ov::HeadlessBallView view(*game_->ball);
  view.update();
  ov::tCameraState state = methods().init_7m_cam(ov::FS_LEFT);
  float narrowest = 90.0f;
  for (int tick = 0; tick < 240; ++tick) {
    state = methods().update_7m_cam(state, 1.0f / 30.0f, tick / 30.0f, &view);
    const float fov = state.fov.valueDegrees();
    if (tick < 90) {
      EXPECT_NEAR(fov, 30.0f, 1e-3f) << "no zoom during the blend, tick " << tick;
    }
    narrowest = std::min(narrowest, fov);
    const camfig::tProjection ball = camfig::project(state, Ogre::Vector3(0.3f, 1, 13), 16.0 / 9.0);
    EXPECT_TRUE(ball.in_front && std::abs(ball.x) <= 0.8 && std::abs(ball.y) <= 0.8) << tick;
  }
  EXPECT_LT(narrowest, 25.0f) << "it zoomed in";
  const float across = 2.0f * std::atan(std::tan(state.fov.valueRadians() / 2) * 16 / 9);
  EXPECT_GE(Ogre::Radian(across).valueDegrees(), 28.0f - 1e-3f);
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

}  // namespace
