// The developer sandboxes' logic without a window: the ball steered by
// keys, the marker arithmetic, the tweak bindings, the player who fetches
// the ball again and again, the pad players, the goal-area marker, and
// starting a tactical move in a match without views.

#include "LogCapture.h"
#include "MatchScene.h"
#include "PlayerTestSupport.h"

#include "SimTick.h"
#include "ai/BallGoals.h"
#include "ai/SituationInterpreter.h"
#include "ai/TacticalMove.h"
#include "ball/BallModel.h"
#include "collision/CollisionManager.h"
#include "engine/Field.h"
#include "game/DeveloperGames.h"
#include "game/SandboxMarkers.h"
#include "game/TacticalMoveLoader.h"
#include "game/TweakBindings.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace {

using namespace ov::sb;

std::array<bool, 5> keys(std::initializer_list<eBallKey> held) {
  std::array<bool, 5> k{};
  for (eBallKey key : held) k[static_cast<std::size_t>(key)] = true;
  return k;
}

// --- the ball steered by keys -------------------------------------------------------

TEST(BallSteering, KeysCameraAndSpace) {
  const Ogre::Vector3 right = Ogre::Vector3::UNIT_X;
  // A camera looking straight down the -y axis with -z at the top of the screen.
  const Ogre::Vector3 up_down_camera = Ogre::Vector3::NEGATIVE_UNIT_Z;
  const Ogre::Vector3 still(0.5f, -2.0f, 0.25f);
  const float speed = 250.0f * DT;
  struct tCase {
    std::array<bool, 5> keys;
    Ogre::Vector3 up;
    Ogre::Vector3 expected;
  } cases[] = {
      // Down wins over Up: the ball goes down the screen (+z).
      {keys({BK_UP, BK_DOWN}), up_down_camera, Ogre::Vector3(0, 0, speed)},
      // Right wins over Left.
      {keys({BK_LEFT, BK_RIGHT}), up_down_camera, Ogre::Vector3(speed, 0, 0)},
      {keys({BK_UP}), up_down_camera, Ogre::Vector3(0, 0, -speed)},
      // A horizontal camera: the screen's up is vertical, so Up stops the ball.
      {keys({BK_UP}), Ogre::Vector3::UNIT_Y, Ogre::Vector3::ZERO},
      // No key: the velocity stays.
      {keys({}), up_down_camera, still},
      // Space lifts a ball that is not rising; a direction key keeps y at 0 first.
      {keys({BK_SPACE}), up_down_camera, Ogre::Vector3(0.5f, 10.0f, 0.25f)},
      {keys({BK_RIGHT, BK_SPACE}), up_down_camera, Ogre::Vector3(speed, 10.0f, 0)},
  };
  for (const tCase& c : cases) {
    const Ogre::Vector3 v = steer_ball(c.keys, still, right, c.up, DT);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
  }
  // A rising ball is not lifted again.
  const Ogre::Vector3 rising(0, 3.0f, 0);
  EXPECT_FLOAT_EQ(steer_ball(keys({BK_SPACE}), rising, right, up_down_camera, DT).y, 3.0f);
}

class SandboxGames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtest::start_bodies(); }
  const ov::db::TeamDatabase& database() { return scene::builder().get_database(); }
  template <class G>
  void start(G& game, unsigned seed = 5489) {
    game.set_seconds_per_tick(DT);
    game.initialize({{"seed", std::to_string(seed)}});
  }
};

TEST_F(SandboxGames, CollisionSandboxSteersTheBallAndPutsItBack) {
  qapf::SmartPtr<CollisionSandbox> game(
      new CollisionSandbox([](Ogre::Vector3& r, Ogre::Vector3& u) {
        r = Ogre::Vector3::UNIT_X;
        u = Ogre::Vector3::NEGATIVE_UNIT_Z;
      }));
  start(*game);
  ov::BallModel& ball = *game->get_ball();
  BallController& controller = *game->get_ball_controller();
  ball.set_position(Ogre::Vector3(0, 0.11f, 0));
  for (int i = 0; i < 10; ++i) game->update(DT);
  const float x0 = ball.get_position().x;
  controller.set_key_state(BK_RIGHT, true);
  EXPECT_TRUE(controller.is_held(BK_RIGHT));
  for (int i = 0; i < 15; ++i) game->update(DT);
  EXPECT_GT(ball.get_position().x, x0 + 2.0f);
  controller.set_key_state(BK_RIGHT, false);
  EXPECT_FALSE(controller.is_held(BK_RIGHT));
  // R puts the ball back, whatever its flight.
  ball.set_velocity(Ogre::Vector3(3, 4, 5));
  controller.reset_ball();
  EXPECT_EQ(ball.get_position(), Ogre::Vector3(0, 1, 0));
  EXPECT_EQ(ball.get_velocity(), Ogre::Vector3(3, 4, 5));
}

TEST_F(SandboxGames, StadiumShowHoldsTheStadiumAndStaysAtTickZero) {
  qapf::SmartPtr<MarlexSandbox> game(new MarlexSandbox);
  game->set_seconds_per_tick(DT);
  game->initialize({});
  ASSERT_NE(game->get_stadium(), nullptr);
  EXPECT_NE(game->get_stadium()->get_field(), nullptr);
  EXPECT_EQ(game->get_tick(), 0u);
}

// --- the AI goal test ---------------------------------------------------------------

TEST(AITestPlaces, DrawsMapOntoTheCourtSquare) {
  EXPECT_EQ(random_ball_place(0, 0), Ogre::Vector3(-10, 1, -10));
  EXPECT_EQ(random_ball_place(2147483647u, 2147483647u), Ogre::Vector3(10, 1, 10));
  const Ogre::Vector3 mid = random_ball_place(0, 2147483647u);
  EXPECT_FLOAT_EQ(mid.x, 10.0f);  // the second draw is x
  EXPECT_FLOAT_EQ(mid.z, -10.0f);
}

TEST_F(SandboxGames, AITestPlayerFetchesTheBallAgainAndAgain) {
  const auto run = [this](unsigned seed, std::vector<Ogre::Vector3>& places) {
    qapf::SmartPtr<AITestGame> game(new AITestGame);
    game->team_database = &database();
    start(*game, seed);
    game->get_ball()->set_position(Ogre::Vector3(4, 0.11f, 3));
    int fetched = 0;
    for (int tick = 0; tick < 30 * 60 && fetched < 3; ++tick) {
      game->update(DT);
      if (game->get_fetch_count() == fetched) continue;
      fetched = game->get_fetch_count();
      // The player is back at the origin, the ball free at a new place.
      EXPECT_EQ(game->get_player()->get_position(), Ogre::Vector3::ZERO);
      EXPECT_EQ(game->get_ball()->get_ball_holder(), nullptr);
      places.push_back(game->get_ball()->get_position());
    }
    return fetched;
  };
  std::vector<Ogre::Vector3> first, second;
  ASSERT_EQ(run(11, first), 3);
  for (const Ogre::Vector3& p : first) {
    EXPECT_LE(std::abs(p.x), 10.0f);
    EXPECT_LE(std::abs(p.z), 10.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
  }
  // The seed makes the places.
  ASSERT_EQ(run(11, second), 3);
  EXPECT_EQ(first, second);
}

// --- players steered by pads --------------------------------------------------------

TEST(PadPlayers, TargetFromBothSticks) {
  tPadState pad;
  EXPECT_EQ(transport_target(pad), Ogre::Vector2::ZERO);
  pad.axes = {0.0f, 1.0f, 0.0f, 0.0f};
  EXPECT_NEAR(transport_target(pad).x, 1.0f / std::sqrt(2.0f), 1e-6f);
  pad.axes = {0.0f, 0.0f, 1.0f, 1.0f};
  EXPECT_NEAR(transport_target(pad).x, 50.0f / std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(transport_target(pad).y, 50.0f / std::sqrt(2.0f), 1e-4f);
  EXPECT_EQ(ball_circle_point(0.0f), Ogre::Vector3(0, 2, 3));
  EXPECT_NEAR(ball_circle_point(Ogre::Math::HALF_PI).x, 3.0f, 1e-5f);
  EXPECT_NEAR(ball_circle_point(Ogre::Math::HALF_PI).z, 0.0f, 1e-5f);
}

TEST_F(SandboxGames, PadPlayerWalksWhereTheSticksPointAndLeavesWithThePad) {
  qapf::SmartPtr<SinglePlayerSandbox> game(new SinglePlayerSandbox);
  start(*game);
  tPadState pad;
  pad.axes = {0.0f, 0.0f, 0.2f, 0.2f};  // about 7 m out on x and z
  const ov::db::PlayerEntry* entry = database().get_teams().front()->get_players().front();
  auto controller = game->add_pad_player(entry, &vtest::animated_bodies(), [&pad] { return pad; });
  ov::PlayerModel* player = controller->get_player();
  ASSERT_NE(player, nullptr);
  for (int i = 0; i < 90; ++i) game->update(DT);
  const Ogre::Vector3 p = player->get_position();
  EXPECT_GT(p.x, 1.0f);
  EXPECT_GT(p.z, 1.0f);
  // Button 0 held: the controller leaves the player alone.
  pad.buttons[0] = true;
  pad.axes = {0.0f, 0.0f, -0.5f, -0.5f};
  for (int i = 0; i < 30; ++i) game->update(DT);
  EXPECT_GT(player->get_position().x, 1.0f);
  // The ball flies from the circle towards the centre.
  game->throw_ball_from(ball_circle_point(0.0f));
  EXPECT_EQ(game->get_ball()->get_target(), Ogre::Vector3(0, 1, 0));
  const std::size_t models = game->get_models().size();
  const auto& bodies = game->get_collision_manager()->get_collidables();
  const std::size_t registered = bodies.size();
  game->remove_pad_player(controller.get());
  // Gone from the collision world too: the next tick must not touch him.
  EXPECT_EQ(bodies.size(), registered - 1);
  game->update(DT);
  EXPECT_LT(game->get_models().size(), models);
}

// --- the player on the court --------------------------------------------------------

TEST_F(SandboxGames, GoalAreaMarkerRunsAlongTheLineOfEitherGoal) {
  qapf::SmartPtr<PlayerFieldSandbox> game(new PlayerFieldSandbox);
  game->team_database = &database();
  start(*game);
  game->set_goal_area_value(0.0f);
  const Ogre::Vector2 start_point = game->get_goal_area_point();
  game->set_goal_area_value(1.0f);
  const Ogre::Vector2 end_point = game->get_goal_area_point();
  // Both ends lie 6 m from the goal line's posts on the goal line: the line
  // spans 3 + 2 * 6 = 15 m across the court.
  EXPECT_NEAR(start_point.distance(end_point), 15.0f, 0.01f);
  EXPECT_NEAR(start_point.y, end_point.y, 0.01f);
  // Beyond 1 the value is stored but the marker stays at the end.
  game->set_goal_area_value(1.5f);
  EXPECT_FLOAT_EQ(game->get_goal_area_value(), 1.5f);
  EXPECT_EQ(game->get_goal_area_point(), end_point);
  // The other goal: the same place mirrored through the centre.
  game->set_goal_area_value(0.25f);
  const Ogre::Vector2 here = game->get_goal_area_point();
  game->switch_side();
  EXPECT_EQ(game->get_goal_area_side(), 2);
  EXPECT_NEAR(std::abs(game->get_goal_area_point().y), std::abs(here.y), 0.01f);
  EXPECT_LT(game->get_goal_area_point().y * here.y, 0.0f);
  // B twice: the player takes the ball and lets it go.
  game->toggle_ball();
  EXPECT_EQ(game->get_ball()->get_ball_holder(), game->get_player());
  game->toggle_ball();
  EXPECT_EQ(game->get_ball()->get_ball_holder(), nullptr);
}

// --- markers ------------------------------------------------------------------------

TEST(SandboxMarkers, ArrowRingKeepsTheLast200PlacesAtLeastATenthApart) {
  ArrowRing ring(0.03f);
  // The first marker waits at the origin: a point next to it is ignored.
  EXPECT_EQ(ring.add_point(Ogre::Vector3(0.05f, 1.0f, 0.0f), Ogre::Quaternion::IDENTITY), -1);
  EXPECT_EQ(ring.add_point(Ogre::Vector3(0.5f, 1.0f, 0.0f), Ogre::Quaternion::IDENTITY), 0);
  EXPECT_FLOAT_EQ(ring.get(0).position.y, 0.03f);
  EXPECT_EQ(ring.add_point(Ogre::Vector3(0.55f, 7.0f, 0.0f), Ogre::Quaternion::IDENTITY), -1);
  for (int i = 1; i < 250; ++i)
    ring.add_point(Ogre::Vector3(0.5f + 0.2f * i, 0.0f, 0.0f), Ogre::Quaternion::IDENTITY);
  EXPECT_EQ(ring.count_visible(), ArrowRing::SIZE);
  EXPECT_EQ(ring.get_next(), 250u % ArrowRing::SIZE);
  // The oldest places were overwritten by the newest.
  EXPECT_NEAR(ring.get(0).position.x, 0.5f + 0.2f * 200, 1e-3f);
  ring.hide_all();
  EXPECT_EQ(ring.count_visible(), 0u);
}

TEST(SandboxMarkers, BarsGridAndLocomotionSets) {
  EXPECT_TRUE(sample_bar_scale(0.0f).positionEquals(Ogre::Vector3(0.0005f, 0.001f, 0.0005f)));
  EXPECT_TRUE(sample_bar_scale(1.0f).positionEquals(Ogre::Vector3(0.0015f, 0.0055f, 0.0015f)));
  EXPECT_EQ(grid_position(Ogre::Vector3(3.7f, 1.0f, -0.2f), 2.0f), Ogre::Vector3(6, -0.5f, -2));
  EXPECT_EQ(grid_position(Ogre::Vector3(3.7f, 1.0f, -0.2f), 1.0f), Ogre::Vector3(3, -0.5f, -1));
  EXPECT_EQ(next_locomotion_set(0), 1);
  EXPECT_EQ(next_locomotion_set(3), 4);
  EXPECT_EQ(next_locomotion_set(4), 0);
}

TEST(SandboxMarkers, ArrowMeshIsClosedAndItsCapsFaceOutwards) {
  const tArrowMesh mesh = arrow_mesh();
  ASSERT_EQ(mesh.positions.size(), 14u);
  ASSERT_EQ(mesh.indices.size(), (10u + 14u) * 3u);
  std::map<std::pair<unsigned, unsigned>, int> edges;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const unsigned a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    ASSERT_LT(std::max({a, b, c}), 14u);
    ++edges[{a, b}];
    ++edges[{b, c}];
    ++edges[{c, a}];
    if (t < 30) {
      const Ogre::Vector3 n = (mesh.positions[b] - mesh.positions[a])
                                  .crossProduct(mesh.positions[c] - mesh.positions[a]);
      EXPECT_GT(n.dotProduct(mesh.normals[a]), 0.0f) << "triangle " << t / 3;
    }
  }
  // Closed and consistently wound: every edge is met once each way.
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
  }
}

// --- tweak bindings -----------------------------------------------------------------

TEST(SandboxTweaks, BindingsTakeStoredValuesRefuseBadTextAndStoreBack) {
  qapf::tweaking::TweakGroup group("sandbox-binding-test.xml", true);
  group.get_value("catch_max_effort", "2.5");
  float effort = 0.75f;
  std::string chat;
  int mask = 2147483647;
  {
    TweakBindings bindings(group);
    bindings.bind_float("catch_max_effort", effort);
    bindings.bind_string("chatline", chat);
    bindings.bind_int(
        "class_mask", [&] { return mask; }, [&](int m) { mask = m; });
    // A stored value wins over the variable; a missing one takes the variable's.
    EXPECT_FLOAT_EQ(effort, 2.5f);
    EXPECT_EQ(group.get_values().at("class_mask")->get_value(), "2147483647");
    EXPECT_TRUE(bindings.set_text("class_mask", "6"));
    EXPECT_EQ(mask, 6);
    EXPECT_FALSE(bindings.set_text("class_mask", "six"));
    EXPECT_EQ(mask, 6);
    EXPECT_EQ(group.get_values().at("class_mask")->get_value(), "6");
    EXPECT_FALSE(bindings.set_text("catch_max_effort", "much"));
    EXPECT_FLOAT_EQ(effort, 2.5f);
    EXPECT_TRUE(bindings.set_text("chatline", "hello there"));
    EXPECT_EQ(chat, "hello there");
    EXPECT_FALSE(bindings.set_text("no-such-value", "1"));
    effort = 4.0f;
  }
  // Going, the bindings stored their variables' values.
  EXPECT_EQ(group.get_values().at("catch_max_effort")->get_value(), "4");
  EXPECT_EQ(group.get_values().at("chatline")->get_value(), "hello there");
}

// --- tactical moves -----------------------------------------------------------------

TEST(TacticalMoves, RoleLabelsThatCarryTheBall) {
  EXPECT_TRUE(role_carries_ball("Backcourt : B1"));
  EXPECT_TRUE(role_carries_ball("pivot : Holder"));
  EXPECT_FALSE(role_carries_ball("wing : left"));
  EXPECT_FALSE(role_carries_ball("back : h"));
}

TEST(TacticalMoves, LoadingMovesOnAMatchWithoutViews) {
  scene::tMatchGameSetup plan;
  plan.ai = true;
  plan.half_time_length = 600;
  qapf::SmartPtr<SandboxGame> game = scene::make_match_game(plan);
  // Still at the kick-off: loading a move puts the match in play.
  ASSERT_NE(game->get_match_model()->get_current_state_id(), ov::MS_PLAYING);
  TacticalMoveLoader loader(*game);
  ov::ai::SituationInterpreter& interpreter = *loader.get_interpreter();
  const std::vector<ov::ai::TacticalMove*> moves = loader.get_moves();
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(interpreter.get_state(), ov::ai::SituationInterpreter::IS_IDLE);
  // The interpreter is under manual control: ticking starts nothing.
  for (int i = 0; i < 30; ++i) game->update(DT);
  EXPECT_EQ(interpreter.get_state(), ov::ai::SituationInterpreter::IS_IDLE);

  int started = 0;
  int refused = 0;
  for (ov::ai::TacticalMove* move : moves) {
    vtest::LogCapture log;
    if (loader.load(*move)) {
      ++started;
      EXPECT_EQ(interpreter.get_state(), ov::ai::SituationInterpreter::IS_RUNNING);
      EXPECT_EQ(interpreter.get_running_move(), move);
      EXPECT_EQ(game->get_match_model()->get_current_state_id(), ov::MS_PLAYING);
      EXPECT_EQ(loader.get_attackers()->get_actual_state(), ov::TS_ATTACK);
      EXPECT_EQ(loader.get_defenders()->get_actual_state(), ov::TS_DEFEND);
      // Every role is bound to an attacker, each to another one.
      std::set<const void*> bound;
      for (const auto& role : move->get_situation().get_roles()) {
        ASSERT_NE(role->get_player(), nullptr);
        bound.insert(role->get_player());
      }
      EXPECT_EQ(bound.size(), move->get_situation().get_roles().size());
      // A role marked for the ball hands it to an attacker.
      bool ball_role = false;
      for (const auto& role : move->get_situation().get_roles())
        ball_role |= role_carries_ball(role->get_meta_role_name() + " : " + role->get_key());
      if (ball_role) {
        auto* holder = dynamic_cast<ov::PlayerModel*>(game->get_ball()->get_ball_holder());
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->get_team(), loader.get_attackers());
      }
      for (int i = 0; i < 10; ++i) game->update(DT);
    } else {
      ++refused;
      EXPECT_TRUE(log.contains("Could not load situation:"));
      EXPECT_EQ(interpreter.get_state(), ov::ai::SituationInterpreter::IS_IDLE);
    }
  }
  EXPECT_GT(started, 0);
  // The same move twice in a row: the running one is cancelled and set up anew.
  ov::ai::TacticalMove* again = nullptr;
  for (ov::ai::TacticalMove* move : moves)
    if (loader.load(*move)) {
      again = move;
      break;
    }
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(loader.load(*again));
  EXPECT_EQ(interpreter.get_running_move(), again);
  EXPECT_EQ(started + refused, static_cast<int>(moves.size()));
}

}  // namespace
