// Module "ov": the match as the scripts see it, on a headless two-team scene.

#include <boost/python.hpp>

#include "MatchScene.h"
#include "ScriptTestSupport.h"
#include "TestPaths.h"
#include "scripting/HeadlessBallView.h"
#include "scripting/PythonBinding.h"
#include "scripting/PythonInterpreter.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace bp = boost::python;
using ov::bind::PythonBinding;
using ov::bind::to_script;
using vtest::python_check;
using vtest::ScriptFolder;

namespace {

// Each test gets its own script folder, binding, match and game, so what one test changes in them
// does not reach the next.
class OvModuleTest : public ::testing::Test {
 protected:
  OvModuleTest() {
    // The binding is set up before the game is built, and the names below are added last because
    // they need both: the namespace of the one and the objects of the other.
    binding_.setup(folder_.working_folder(), ScriptFolder::scripts_folder());
    game_ = std::make_unique<scene::TeamGame>(match_);
    bp::object ns = binding_.get_namespace();
    bp::exec("import ov, ogre, std", ns, ns);
    // The game keeps owning these objects and the script side gets them by pointer, so the script
    // objects have to be released before the game goes.
    ns["ball"] = to_script(game_->ball.get());
    ns["home"] = to_script(game_->home.get());
    ns["visitor"] = to_script(game_->visitor.get());
    ns["first"] = to_script(game_->home->get_field_players()[0]);
    ns["field"] = to_script(game_->field);
  }
  // The body runs before the members are destroyed, so the script objects are released while the
  // game and the binding still exist.
  ~OvModuleTest() override { ov::bind::release_script_objects(nullptr); }

  bool check(const std::string& code) { return python_check(binding_.get_namespace(), code); }

  ScriptFolder folder_;
  PythonBinding binding_;
  scene::FakeTeamMatch match_;
  // Declared last and so destroyed first, before the match it was built on and before the binding.
  std::unique_ptr<scene::TeamGame> game_;
};

// Pins the numbers behind the enumeration names. The values belong to their enumeration only:
// ov.FS_LEFT must not exist beside ov.eFieldSide.FS_LEFT.
TEST_F(OvModuleTest, EnumerationsAndFunctions) {
  EXPECT_TRUE(
      check("result = int(ov.eFieldSide.FS_LEFT) == 1 and int(ov.eFieldSide.FS_RIGHT) == 0"));
  EXPECT_TRUE(check("result = int(ov.ePosition.RL) == 768 and int(ov.ePosition.KM) == 4096"));
  EXPECT_TRUE(
      check("result = int(ov.eDefenseTactic.DT_3_2_1) == 2 and "
            "int(ov.eTeamState.TS_DEFEND) == 1 and not hasattr(ov, 'FS_LEFT')"));
  // The 2D plane is the ground, so the 2D y is the 3D z: (2, 5) becomes (2, 0, 5), and (1, 2, 3)
  // loses its height and becomes (1, 3).
  EXPECT_TRUE(
      check("v = ov.to_3d_position(ogre.Vector2(2, 5))\n"
            "w = ov.to_2d_position(ogre.Vector3(1, 2, 3))\n"
            "result = (v.x, v.y, v.z, w.x, w.y) == (2, 0, 5, 1, 3)"));
}

// These classes stand for objects that the game makes, so a script can receive them but not create
// them.
TEST_F(OvModuleTest, GameClassesCannotBeMadeByScripts) {
  for (const char* name : {"Team", "Player", "Ball", "Goal", "Field", "Match", "Model"}) {
    std::string error;
    EXPECT_FALSE(python_check(binding_.get_namespace(),
                              std::string("x = ov.") + name + "()\nresult = True", &error))
        << name;
    // The message is checked too, because a missing class name would also make the code fail.
    EXPECT_NE(error.find("cannot be instantiated"), std::string::npos) << error;
  }
}

TEST_F(OvModuleTest, CameraStatePropertiesReferIntoTheState) {
  // p has to refer into the state, not to a copy, for the write to x to show in s.position. The
  // two quarter turns cancel out, so the look vector points along z again. The field of view stays
  // at its default of 45 degrees.
  EXPECT_TRUE(
      check("s = ov.tCameraState()\n"
            "p = s.position\n"
            "p.x = 4\n"
            "s.yaw(ogre.Degree(90))\n"
            "s.yaw(ogre.Degree(-90), True)\n"
            "result = (s.position.x, s.position.y, s.position.z) == (4, 0, 0) and "
            "abs(s.fov.value_degrees - 45) < 1e-4 and "
            "abs(s.get_look_vector().z - 1) < 1e-5"));
}

TEST_F(OvModuleTest, BallTeamsAndPlayers) {
  // An absent holder or owner has to arrive as None, not as an error.
  EXPECT_TRUE(check("result = ball.get_ball_holder() is None and ball.get_ball_owner() is None"));
  // The holder is set on the C++ side and read in Python. The "is" comparison asks for the very
  // object already bound to first, so one player must not get two script objects.
  game_->ball->set_ball_holder(game_->home->get_field_players()[0]);
  EXPECT_TRUE(
      check("result = ball.get_ball_holder() is first and "
            "isinstance(first, ov.BallCollector) and isinstance(first, ov.Model)"));
  EXPECT_TRUE(
      check("t = first.get_team()\n"
            "result = t is home and t.get_enemy_team() is visitor and "
            "t.get_side() == ov.eFieldSide.FS_LEFT and "
            "t.get_actual_state() in (ov.eTeamState.TS_ATTACK, ov.eTeamState.TS_DEFEND)"));
  ov::PlayerModel* player = game_->home->get_field_players()[0];
  // Moves the player off any special spot, so that the distances and angles compared below are not
  // trivially zero.
  player->set_member_position(Ogre::Vector2(3, -4));
  // The first goal is the home team's own goal here, at z = 20. The enemy goal is at -20, read
  // through the 2D position, where z has become y.
  binding_.get_namespace()["own"] = to_script(game_->field->get_first_goal());
  EXPECT_TRUE(
      check("result = first.get_own_goal() is own and "
            "first.get_own_goal().get_position().z == 20 and "
            "first.get_enemy_goal().get_position_2d().y == -20"));
  // Evaluates a Python expression and takes its result as a float. A failing expression or a
  // result that is no number throws, which fails the test.
  const auto number = [&](const char* expression) {
    return bp::extract<float>(
        bp::eval(expression, binding_.get_namespace(), binding_.get_namespace()))();
  };
  // Compared with what the C++ object answers, not with fixed numbers, so the test checks the
  // binding and not the formula.
  EXPECT_FLOAT_EQ(number("first.get_distance_to_enemy_goal()"),
                  player->get_distance_to_enemy_goal());
  EXPECT_FLOAT_EQ(number("first.get_distance_to_own_goal()"), player->get_distance_to_own_goal());
  EXPECT_FLOAT_EQ(number("first.get_angle_to_point(ogre.Vector2(5, 5)).value_degrees"),
                  player->get_angle_to_point(Ogre::Vector2(5, 5)).valueDegrees());
  EXPECT_TRUE(
      check("slot = first.get_formation_position()\n"
            "result = isinstance(slot.identifier(), ov.ePosition) and "
            "isinstance(slot.position_2d(), ogre.Vector2)"));
  EXPECT_TRUE(
      check("result = 0 <= first.get_fitness() <= 1 and "
            "isinstance(first.get_time_without_ball(), float) and "
            "first.get_match().get_field() is field"));
}

// The calls check their arguments themselves: wrong type, None, too few, too many, an unknown
// keyword, and a method called through its class on an object of another class. Each has to raise
// a Python error and must not reach the game with a wrong pointer.
TEST_F(OvModuleTest, RatingMethodsRefuseWrongArguments) {
  struct tRefusal {
    const char* code;
    const char* error;
  };
  for (const tRefusal& refusal : {
           tRefusal{"home.measure_pass_lane(first, home, 16.0, 1.0)", "TypeError"},
           tRefusal{"home.measure_pass_lane(first, None, 16.0, 1.0)", "TypeError"},
           tRefusal{"home.measure_pass_lane(first, first, 16.0)", "TypeError"},
           tRefusal{"home.measure_pass_lane(first, first, 16.0, 1.0, 2.0)", "TypeError"},
           tRefusal{"home.measure_pass_lane(first, first, '16', 1.0)", "TypeError"},
           tRefusal{"home.measure_pass_lane(first, first, 16.0, room2=1.0)", "TypeError"},
           tRefusal{"ov.Player.get_team(home)", "TypeError"},
           tRefusal{"ov.Team.get_enemy_team(first)", "TypeError"},
           tRefusal{"ov.Player.get_position_2d(ball)", "TypeError"},
           tRefusal{"first.get_team(home)", "TypeError"},
           tRefusal{"first.get_distance_to_enemy_goal(1)", "TypeError"},
       }) {
    // Only the listed error is caught. A call that goes through sets result to False, and a
    // different error, such as AttributeError for a misspelt method, escapes and fails the check
    // too.
    EXPECT_TRUE(check(std::string("try:\n    ") + refusal.code + "\n    result = False\nexcept " +
                      refusal.error + ":\n    result = True"))
        << refusal.code;
  }
  // Whole numbers are numbers too.
  EXPECT_TRUE(
      check("a = home.measure_pass_lane(first, first, 16, 1)\n"
            "b = home.measure_pass_lane(first, first, 16.0, 1.0)\n"
            "result = a == b and isinstance(a[1], int)"));
}

// Scripts can index, slice, search and loop over a player list as with a Python list, but cannot
// change it.
TEST_F(OvModuleTest, PlayerListsAreReadOnlyCopies) {
  const auto count = game_->home->get_players().size();
  // The elements must be the same script objects each time, not just equal ones. The slice 1:3
  // holds players 1 and 2, so its element 1 is names[2].
  EXPECT_TRUE(
      check("players = home.get_players()\n"
            "names = [p for p in players]\n"
            "result = len(players) == " +
            std::to_string(count) +
            " and home.get_field_players()[0] is first and first in players and "
            "players[0] is names[0] and isinstance(names[0], ov.Player) and "
            "len(players[1:3]) == 2 and players[1:3][1] is names[2] and players[-1] is names[-1]"));
  // Append, assignment and deletion are the three kinds of edit; each one has to raise.
  for (const char* edit : {"players.append(first)", "players[0] = first", "del players[0]"}) {
    std::string error;
    EXPECT_FALSE(python_check(
        binding_.get_namespace(),
        std::string("players = home.get_players()\n") + edit + "\nresult = True", &error))
        << edit;
  }
  // The team itself must also be unchanged after the refused edits.
  EXPECT_EQ(game_->home->get_players().size(), count);
}

// The anchor enumeration is nested in the Field class, as in C++, and has to be accepted as an
// argument from there.
TEST_F(OvModuleTest, CircleValueTakesTheAnchorEnumeration) {
  EXPECT_TRUE(
      check("a = ov.Field.ePositionAnchor\n"
            "v = field.get_circle_value_by_position(ogre.Vector2(0, 12), a.PA_LEFT_GOAL)\n"
            "result = int(a.PA_RIGHT_GOAL) == 2 and 0 <= v <= 1"));
  EXPECT_FLOAT_EQ(
      bp::extract<float>(bp::eval("field.get_circle_value_by_position(ogre.Vector2(3, 12), "
                                  "ov.Field.ePositionAnchor.PA_LEFT_GOAL)",
                                  binding_.get_namespace(), binding_.get_namespace()))(),
      game_->field->get_circle_value_by_position(Ogre::Vector2(3, 12), ov::Field::PA_LEFT_GOAL));
}

TEST_F(OvModuleTest, RandomDrawsFromTheGameButNeverInACameraCall) {
  // The camera function draws through a player it finds in kept, a name that this test puts into
  // the shared namespace further down.
  folder_.write("camera_methods.py",
                "def init_7m_cam(side):\n"
                "    kept[0].random(1, 6)\n"
                "    return ov.tCameraState()\n");
  // Loads the new camera file. The script objects made before belong to the old state, so first
  // has to be set again afterwards.
  binding_.reload();
  bp::object ns = binding_.get_namespace();
  bp::list kept;
  kept.append(to_script(game_->home->get_field_players()[0]));
  ns["kept"] = kept;
  ns["first"] = to_script(game_->home->get_field_players()[0]);

  // Drawing from a copy tells what the game's generator will give next without moving it on. The
  // copy has to be taken before the script draws.
  qapf::RandomNumberGenerator copy = game_->home->get_random_generator();
  const int expected = ov::Model::map_draw(copy.draw(), 1, 6);
  EXPECT_TRUE(check("result = first.random(1, 6) == " + std::to_string(expected)));

  // Taken after the draw above, so that only the camera call lies between the two states compared.
  const qapf::RandomNumberGenerator before = game_->home->get_random_generator();
  binding_.get_script_methods().init_7m_cam(ov::FS_LEFT);
  // Two generators in the same state give the same next number, so drawing from copies of both
  // compares the states and leaves the game's own generator alone.
  qapf::RandomNumberGenerator a = before;
  qapf::RandomNumberGenerator b = game_->home->get_random_generator();
  EXPECT_EQ(a.draw(), b.draw()) << "the camera call drew nothing";
  // The draw has to be refused with a clear message, not silently ignored.
  EXPECT_GE(vtest::find_line(vtest::read_script_log(),
                             "camera scripts may not draw from the game's generator"),
            0);
}

TEST_F(OvModuleTest, APlayerKeptAfterItsMatchEndedRaisesAClearError) {
  // The script stores each player it is given in a list that outlives the call, which is how a
  // real script could come to hold an old player.
  bp::exec("kept = []\ndef rate_pass_partner(h, c):\n    kept.append(h)\n    return 1.0\n",
           binding_.get_namespace(), binding_.get_namespace());
  ov::PlayerModel* a = game_->home->get_field_players()[0];
  ov::PlayerModel* b = game_->home->get_field_players()[1];
  EXPECT_EQ(binding_.get_script_methods().rate_pass_partner(a, b), 1.0f);
  // Called twice with the same players, so that kept holds two entries for one player and their
  // identity can be compared.
  EXPECT_EQ(binding_.get_script_methods().rate_pass_partner(a, b), 1.0f);
  bp::object kept = binding_.get_namespace()["kept"];
  EXPECT_TRUE(bp::object(kept[0]).ptr() == bp::object(kept[1]).ptr())
      << "one script object per player";
  // This reference keeps the Python object itself alive across the reload; what ends is its link
  // to the player.
  bp::object stale = kept[0];
  EXPECT_GT(ov::bind::count_script_objects(&binding_), 0);
  binding_.reload();  // the match of those objects is over
  // The reload must drop the binding's whole record of script objects, also those that a script or
  // this test still holds.
  EXPECT_EQ(ov::bind::count_script_objects(&binding_), 0);
  for (const char* method :
       {"get_position", "get_position_2d", "get_team", "get_distance_to_enemy_goal"}) {
    try {
      // Has to throw before the next line. If the call returned, it would have gone through to a
      // player of the old match.
      stale.attr(method)();
      ADD_FAILURE() << "a kept player still answers " << method;
    } catch (const bp::error_already_set&) {
      // The type is checked while the error is still pending; the next line takes its text.
      EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_ReferenceError)) << method;
      const std::string text = ov::bind::PythonInterpreter::take_error_text();
      EXPECT_NE(text.find("this Player belongs to a match that has ended"), std::string::npos)
          << text;
    }
  }
}

TEST_F(OvModuleTest, TheBallViewStandInFollowsTheBall) {
  // Stands in for the drawn ball where there is no graphics, and is built on the same ball that
  // the test moves.
  ov::HeadlessBallView view(*game_->ball);
  game_->ball->set_position(Ogre::Vector3(1, 2, -5));
  game_->ball->set_ball_owner(game_->home.get());
  // The view's state follows the ball only through update, so this comes after the position and
  // the owner are set.
  view.update();
  // The cast picks the interface type for the conversion, since the scripts know the view as that
  // and not as the headless class.
  binding_.get_namespace()["view"] = to_script(static_cast<const ov::IBallView*>(&view));
  // The owner is the home team, for which the side value is -1.
  EXPECT_TRUE(
      check("s = view.get_interpolated_state()\n"
            "result = (s.position.x, s.position.y, s.position.z) == (1, 2, -5) and "
            "s.ball_ownership_side == -1 and view.is_widescreen()"));
}

}  // namespace

// The module over a real match: the match model is the scripts' Match, and
// the game's scripts answer for its players.
TEST(OvModuleOnAMatch, TheMatchModelIsTheScriptsMatch) {
  // Declared before the game and so destroyed after it.
  PythonBinding binding;
  // Uses the game's own scripts from the stage folder, not the small ones that the other tests
  // write.
  binding.setup(vtest::stage_dir().string() + "/", "media/scripts/");
  scene::tMatchGameSetup setup;
  auto game = scene::make_match_game(setup, vtest::stage_dir().string());
  ov::MatchModel& match = *game->get_match_model();
  ov::TeamModel& home = *match.get_home_team();
  ov::PlayerModel* holder = home.get_field_players()[0];
  ov::PlayerModel* mate = home.get_field_players()[1];
  // One tick is run first, so that the scripts are asked about a match that has begun to move.
  game->update(game->get_seconds_per_tick());

  bp::object ns = binding.get_namespace();
  bp::exec("import ov", ns, ns);
  ns["holder"] = to_script(holder);
  // Converted through the interface, while the script reaches the match through its player. Both
  // ways must lead to one and the same script object for "m is match" to hold.
  ns["match"] = to_script(static_cast<ov::ITeamMatch*>(&match));
  ns["field"] = to_script(match.get_field());
  EXPECT_TRUE(python_check(ns,
                           "m = holder.get_match()\n"
                           "result = m is match and m.get_field() is field and "
                           "isinstance(m, ov.Match)"));
  // The rating depends on the game's scripts and the positions on the field, so only a finite
  // number is asked for.
  const auto rating = binding.get_script_methods().rate_pass_partner(holder, mate);
  EXPECT_TRUE(std::isfinite(rating));
  // Has to come before the end of the test, where the game and then the binding are destroyed.
  ov::bind::release_script_objects(nullptr);
}
