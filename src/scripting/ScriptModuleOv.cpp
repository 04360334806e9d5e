// Script module "ov": the running match as the scripts see it. Game objects
// reach the scripts as references (ScriptObjects.h); math values as copies.
// Apart from the camera state and formation slots the scripts make no game
// objects, and nothing here changes the game but the generator draws of
// Model.random and Model.random_range (closed during camera calls).

#include <boost/python.hpp>

#include "ball/BallModel.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "engine/MatchTypes.h"
#include "engine/PhysicalModel.h"
#include "player/PlayerModel.h"
#include "player/TeamFormation.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"
#include "scripting/BallView.h"
#include "scripting/CameraState.h"
#include "scripting/ScriptFastMethods.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptPlayerList.h"

#include "data/PlayerEntry.h"

#include "protofileformats.pb.h"

#include <algorithm>

namespace bp = boost::python;

namespace ov {
namespace bind {
namespace {

// The script classes' C++ types mirror their bases, so a method of a base
// class is only ever given an object of that class or a derived one.
template <class T>
T& deref(const tModelRef& ref) {
  check_script_ref(ref);
  return *static_cast<T*>(ref.model);
}

Model& model_of(const tModelRef& r) {
  return deref<Model>(r);
}
TeamModel& team_of(const tModelRef& r) {
  return deref<TeamModel>(r);
}
PhysicalModel& physical_of(const tModelRef& r) {
  return deref<PhysicalModel>(r);
}
BallModel& ball_of(const tModelRef& r) {
  return deref<BallModel>(r);
}
BallCollector& collector_of(const tModelRef& r) {
  return deref<BallCollector>(r);
}
PlayerModel& player_of(const tModelRef& r) {
  return deref<PlayerModel>(r);
}
Goal& goal_of(const tModelRef& r) {
  return deref<Goal>(r);
}
Field& field_of(const tModelRef& r) {
  return deref<Field>(r);
}

ITeamMatch& match_of(const tMatchRef& r) {
  check_script_ref(r);
  return *r.match;
}

const IBallView& view_of(const tBallViewRef& r) {
  check_script_ref(r);
  return *r.view;
}

[[noreturn]] void raise(PyObject* type, const char* text) {
  PyErr_SetString(type, text);
  bp::throw_error_already_set();
  throw 0;  // not reached
}

void check_draws_allowed() {
  if (!ScriptCallScope::game_draws_allowed())
    raise(PyExc_RuntimeError, "camera scripts may not draw from the game's generator");
}

bp::object model_object(Model* model) {
  return to_script(model);
}

bp::object team_object(IBallTeam* team) {
  return to_script(dynamic_cast<TeamModel*>(team));
}

// --- module functions -------------------------------------------------------

Ogre::Vector3 to_3d_position(const Ogre::Vector2& v) {
  return Ogre::Vector3(v.x, 0.0f, v.y);
}

Ogre::Vector2 to_2d(const Ogre::Vector3& v) {
  return ov::to_2d_position(v);
}

// --- tCameraState -------------------------------------------------------------

void yaw_world(tCameraState& state, const Ogre::Degree& angle) {
  state.yaw(angle, true);
}

// A target of None only moves the camera: the way to keep the turn, since
// every point (the centre spot too) is a target to aim at.
void move_to_look_at(tCameraState& state, const Ogre::Vector3& position, const bp::object& target) {
  if (target.is_none()) {
    state.set_position(position);
    return;
  }
  bp::extract<const Ogre::Vector3&> point(target);
  if (!point.check())
    raise(PyExc_TypeError, "move_to_look_at: the target must be a Vector3 or None");
  state.move_to_look_at(position, point());
}

void register_camera_state() {
  using S = tCameraState;
  bp::class_<S>("tCameraState")
      .add_property("position", bp::make_getter(&S::position, bp::return_internal_reference<>()),
                    bp::make_setter(&S::position))
      .add_property("fov", bp::make_getter(&S::fov, bp::return_internal_reference<>()),
                    bp::make_setter(&S::fov))
      .add_property("orientation",
                    bp::make_getter(&S::orientation, bp::return_internal_reference<>()),
                    bp::make_setter(&S::orientation))
      .def("move_abs", &S::move_abs)
      .def("move_rel", &S::move_rel)
      .def("yaw", &S::yaw)
      .def("yaw", &yaw_world)
      .def("pitch", &S::pitch)
      .def("roll", &S::roll)
      .def("rotate", &S::rotate)
      .def("get_look_vector", &S::get_look_vector)
      .def("get_up_vector", &S::get_up_vector)
      .def("move_to_look_at", &move_to_look_at);
}

// --- Goal, Field, Match -------------------------------------------------------

void register_goal_field_match() {
  bp::class_<tGoalRef>("Goal", bp::no_init)
      .def(
          "get_position", +[](const tGoalRef& r) { return goal_of(r).get_position(); })
      .def(
          "get_position_2d", +[](const tGoalRef& r) { return goal_of(r).get_position_2d(); });

  bp::class_<tFieldRef> field("Field", bp::no_init);
  field.def(
      "get_circle_value_by_position",
      +[](const tFieldRef& r, const Ogre::Vector2& point, Field::ePositionAnchor anchor) {
        return field_of(r).get_circle_value_by_position(point, anchor);
      });
  {
    bp::scope in_field(field);
    bp::enum_<Field::ePositionAnchor>("ePositionAnchor")
        .value("PA_LEFT_GOAL", Field::PA_LEFT_GOAL)
        .value("PA_RIGHT_GOAL", Field::PA_RIGHT_GOAL);
  }

  bp::class_<tMatchRef>("Match", bp::no_init)
      .def(
          "get_field", +[](const tMatchRef& r) { return model_object(match_of(r).get_field()); });
}

// --- Model, Team, PhysicalModel, Ball, BallCollector, Player --------------------

void register_models() {
  bp::class_<tModelRef>("Model", bp::no_init)
      .def(
          "random",
          +[](const tModelRef& r, int a, int b) {
            check_draws_allowed();
            return model_of(r).random(a, b);
          })
      .def(
          "random_range", +[](const tModelRef& r, float a, float b) {
            check_draws_allowed();
            return model_of(r).random_range(a, b);
          });

  bp::class_<tTeamRef, bp::bases<tModelRef>>("Team", bp::no_init)
      .def(
          "get_actual_state", +[](const tTeamRef& r) { return team_of(r).get_actual_state(); })
      .def(
          "get_defense_tactic", +[](const tTeamRef& r) { return team_of(r).get_defense_tactic(); })
      .def(
          "get_side", +[](const tTeamRef& r) { return team_of(r).get_side(); })
      .def(
          "get_field_players",
          +[](const tTeamRef& r) { return tScriptPlayerList{team_of(r).get_field_players()}; })
      .def(
          "get_players",
          +[](const tTeamRef& r) { return tScriptPlayerList{team_of(r).get_players()}; })
      // The court positions (x, z) of the field players as a list of float
      // pairs, in the order of get_field_players: one call where a script
      // would otherwise ask every player.
      .def(
          "get_field_positions_2d",
          +[](const tTeamRef& r) {
            bp::list positions;
            for (PlayerModel* player : team_of(r).get_field_players()) {
              const Ogre::Vector2 p = player->get_position_2d();
              positions.append(bp::make_tuple(p.x, p.y));
            }
            return positions;
          })
      // The same with the keeper last: everybody of the team on the court.
      .def(
          "get_court_positions_2d",
          +[](const tTeamRef& r) {
            bp::list positions;
            const TeamModel& team = team_of(r);
            for (PlayerModel* player : team.get_field_players()) {
              const Ogre::Vector2 p = player->get_position_2d();
              positions.append(bp::make_tuple(p.x, p.y));
            }
            if (PlayerModel* keeper = team.get_keeper()) {
              const Ogre::Vector2 p = keeper->get_position_2d();
              positions.append(bp::make_tuple(p.x, p.y));
            }
            return positions;
          })
      .def(
          "get_match", +[](const tTeamRef& r) { return to_script(team_of(r).get_match()); });
  // get_enemy_team and measure_pass_lane: set_rating_methods.

  bp::class_<tPhysicalModelRef, bp::bases<tModelRef>>("PhysicalModel", bp::no_init)
      .def(
          "get_position", +[](const tPhysicalModelRef& r) { return physical_of(r).get_position(); })
      .def(
          "get_position_2d",
          +[](const tPhysicalModelRef& r) { return physical_of(r).get_position_2d(); });

  bp::class_<tBallRef, bp::bases<tPhysicalModelRef>>("Ball", bp::no_init)
      .def(
          "get_ball_holder",
          +[](const tBallRef& r) { return model_object(ball_of(r).get_ball_holder()); })
      .def(
          "get_ball_owner",
          +[](const tBallRef& r) { return team_object(ball_of(r).get_ball_owner()); })
      .def(
          "get_last_thrower",
          +[](const tBallRef& r) { return model_object(ball_of(r).get_last_thrower()); })
      .def(
          "get_last_toucher",
          +[](const tBallRef& r) { return model_object(ball_of(r).get_last_toucher()); })
      .def(
          "is_near_goal_line",
          +[](const tBallRef& r, const tTeamRef& team, float distance) {
            return ball_of(r).is_near_goal_line(&team_of(team), distance);
          })
      .def(
          "get_distance_to_goal_line",
          +[](const tBallRef& r, const tTeamRef& team) {
            return ball_of(r).get_distance_to_goal_line(&team_of(team));
          })
      // Whether the teams are walking on before a period (nobody has the
      // ball then), and both teams of the ball's match: the cameras frame
      // the players coming on.
      .def(
          "is_walk_on",
          +[](const tBallRef& r) {
            const IBallMatch* match = ball_of(r).get_match();
            return match && match->get_current_state_id() == MS_GOTOFIELD;
          })
      .def(
          "get_teams", +[](const tBallRef& r) {
            bp::list teams;
            if (auto* match = dynamic_cast<ITeamMatch*>(ball_of(r).get_match())) {
              teams.append(team_object(match->get_home_team()));
              teams.append(team_object(match->get_visitor_team()));
            }
            return teams;
          });

  bp::class_<tBallCollectorRef, bp::bases<tPhysicalModelRef>>("BallCollector", bp::no_init)
      .def(
          "get_time_without_ball",
          +[](const tBallCollectorRef& r) { return collector_of(r).get_time_without_ball(); });

  // get_position_2d (again on the class itself), get_team and
  // get_distance_to_enemy_goal: set_rating_methods.
  bp::class_<tPlayerRef, bp::bases<tBallCollectorRef>>("Player", bp::no_init)
      .def(
          "get_own_goal",
          +[](const tPlayerRef& r) { return model_object(player_of(r).get_own_goal()); })
      .def(
          "get_enemy_goal",
          +[](const tPlayerRef& r) { return model_object(player_of(r).get_enemy_goal()); })
      .def(
          "get_side", +[](const tPlayerRef& r) { return player_of(r).get_side(); })
      .def(
          "get_distance_to_own_goal",
          +[](const tPlayerRef& r) { return player_of(r).get_distance_to_own_goal(); })
      .def(
          "get_angle_to_point",
          +[](const tPlayerRef& r, const Ogre::Vector2& point) {
            return player_of(r).get_angle_to_point(point);
          })
      .def(
          "get_formation_position",
          +[](const tPlayerRef& r) {
            PlayerModel& player = player_of(r);
            TeamModel* team = player.get_team();
            if (!team) raise(PyExc_RuntimeError, "the player belongs to no team");
            return team->get_formation_position(player, TeamModel::FK_ADOPTED);
          })
      .def(
          "get_match",
          +[](const tPlayerRef& r) {
            TeamModel* team = player_of(r).get_team();
            return team ? to_script(team->get_match()) : bp::object();
          })
      // The share of his stamina the player has left, 0..1.
      .def(
          "get_fitness", +[](const tPlayerRef& r) {
            const PlayerModel& player = player_of(r);
            const float capacity = static_cast<float>(player.get_entry().get_stamina_capacity());
            if (capacity <= 0.0f) return 1.0f;
            return std::clamp(player.get_stamina() / capacity, 0.0f, 1.0f);
          });
}

// --- the pass rating's methods -----------------------------------------------
// The rating asks these several times a call, many calls a tick: they are
// the interpreter's own functions (ScriptFastMethods.h).

PyTypeObject* g_player_class = nullptr;

// The reference a Team or Player object holds: the script object's own one
// when to_script made it, else as Boost.Python finds it (a TypeError when
// the object is none of the class).
template <class R>
const R& ref_of(PyObject* object, PyTypeObject* cls) {
  if (PyObject_TypeCheck(object, cls))
    if (const tScriptRef* ref = find_script_ref(object)) return static_cast<const R&>(*ref);
  return fast::held<R>(object);
}

PlayerModel& player_argument(PyObject* object) {
  return player_of(ref_of<tPlayerRef>(object, g_player_class));
}

// The method's self: the interpreter has checked its class.
PlayerModel& self_player(PyObject* self) {
  return player_of(ref_of<tPlayerRef>(self, Py_TYPE(self)));
}

TeamModel& self_team(PyObject* self) {
  return team_of(ref_of<tTeamRef>(self, Py_TYPE(self)));
}

PyObject* player_get_position_2d(PyObject* self, PyObject*) {
  return fast::guard([&] { return fast::result(bp::object(self_player(self).get_position_2d())); });
}

PyObject* player_get_team(PyObject* self, PyObject*) {
  return fast::guard([&] { return fast::result(to_script(self_player(self).get_team())); });
}

PyObject* player_get_distance_to_enemy_goal(PyObject* self, PyObject*) {
  return fast::guard([&] { return fast::result(self_player(self).get_distance_to_enemy_goal()); });
}

PyObject* team_get_enemy_team(PyObject* self, PyObject*) {
  return fast::guard([&] { return fast::result(to_script(self_team(self).get_enemy_team())); });
}

// For a pass from the holder to the candidate, over the field players as
// get_field_positions_2d lists them: the smallest squared distance to the
// candidate, starting from room2; how many stand within the squared lane
// width of the way (not those that near its end); and the pass's squared
// length. The pass rating's walk over the opponents, in the script's
// double arithmetic and order, so its figures are the same as when the
// script walked them itself.
bp::tuple measure_pass_lane(const TeamModel& team, PlayerModel& holder, PlayerModel& candidate,
                            double room2, double lane_width2) {
  const Ogre::Vector2 from = holder.get_position_2d();
  const Ogre::Vector2 to = candidate.get_position_2d();
  const double hx = static_cast<double>(from.x);
  const double hy = static_cast<double>(from.y);
  const double cx = static_cast<double>(to.x);
  const double cy = static_cast<double>(to.y);
  const double span_x = cx - hx;
  const double span_y = cy - hy;
  const double length2 = span_x * span_x + span_y * span_y;
  double nearest2 = room2;
  int blockers = 0;
  for (PlayerModel* player : team.get_field_players()) {
    const Ogre::Vector2 p = player->get_position_2d();
    const double ox = static_cast<double>(p.x);
    const double oy = static_cast<double>(p.y);
    const double dx = ox - cx;
    const double dy = oy - cy;
    const double d2 = dx * dx + dy * dy;
    if (d2 < nearest2) nearest2 = d2;
    if (d2 < lane_width2 || length2 <= 1e-9) continue;
    double t = ((ox - hx) * span_x + (oy - hy) * span_y) / length2;
    t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    const double lx = ox - (hx + span_x * t);
    const double ly = oy - (hy + span_y * t);
    if (lx * lx + ly * ly < lane_width2) ++blockers;
  }
  return bp::make_tuple(nearest2, blockers, length2);
}

PyObject* team_measure_pass_lane(PyObject* self, PyObject* const* args, Py_ssize_t count) {
  return fast::guard([&] {
    if (count != 4) {
      PyErr_Format(PyExc_TypeError, "measure_pass_lane() takes 4 arguments (%zd given)", count);
      bp::throw_error_already_set();
    }
    const TeamModel& team = self_team(self);
    PlayerModel& holder = player_argument(args[0]);
    PlayerModel& candidate = player_argument(args[1]);
    return fast::result(measure_pass_lane(team, holder, candidate, fast::number_argument(args[2]),
                                          fast::number_argument(args[3])));
  });
}

void set_rating_methods() {
  static PyMethodDef player_methods[] = {
      {"get_position_2d", &player_get_position_2d, METH_NOARGS, nullptr},
      {"get_team", &player_get_team, METH_NOARGS, nullptr},
      {"get_distance_to_enemy_goal", &player_get_distance_to_enemy_goal, METH_NOARGS, nullptr},
  };
  static PyMethodDef team_methods[] = {
      {"get_enemy_team", &team_get_enemy_team, METH_NOARGS, nullptr},
      {"measure_pass_lane", fast::as_method(&team_measure_pass_lane), METH_FASTCALL, nullptr},
  };
  const bp::object module = bp::scope();
  const bp::object player = module.attr("Player");
  const bp::object team = module.attr("Team");
  g_player_class = reinterpret_cast<PyTypeObject*>(player.ptr());
  for (PyMethodDef& method : player_methods) fast::set_method(player, method);
  for (PyMethodDef& method : team_methods) fast::set_method(team, method);
}

// --- tPosition, ball view -------------------------------------------------------

void register_position_and_view() {
  bp::class_<tPosition>("tPosition")
      .def(
          "actual", +[](const tPosition& p) { return to_script(p.actual); })
      .def(
          "position_2d", +[](const tPosition& p) { return p.position_2d; })
      .def(
          "identifier",
          +[](const tPosition& p) { return static_cast<proto::ePosition>(p.identifier); });

  bp::class_<tBallViewState>("Ogre3DBallViewState", bp::no_init)
      .add_property(
          "position", +[](const tBallViewState& s) { return s.position; })
      .add_property(
          "orientation", +[](const tBallViewState& s) { return s.orientation; })
      .add_property(
          "ball_ownership_side", +[](const tBallViewState& s) { return s.ball_ownership_side; });

  bp::class_<tBallViewRef>("Ogre3DBallView", bp::no_init)
      .def(
          "get_interpolated_state",
          +[](const tBallViewRef& r) { return view_of(r).get_interpolated_state(); })
      .def(
          "is_widescreen", +[](const tBallViewRef& r) { return view_of(r).is_widescreen(); })
      // The ball the view draws (None when the view does not tell).
      .def(
          "get_ball",
          +[](const tBallViewRef& r) { return model_object(view_of(r).get_ball_model()); });
}

void register_enums() {
  bp::enum_<eFieldSide>("eFieldSide").value("FS_LEFT", FS_LEFT).value("FS_RIGHT", FS_RIGHT);
  bp::enum_<eTeamState>("eTeamState").value("TS_ATTACK", TS_ATTACK).value("TS_DEFEND", TS_DEFEND);
  bp::enum_<eDefenseTactic>("eDefenseTactic")
      .value("DT_6_0", DT_6_0)
      .value("DT_5_1", DT_5_1)
      .value("DT_3_2_1", DT_3_2_1);
  bp::enum_<proto::ePosition>("ePosition")
      .value("AR", proto::AR)
      .value("HR", proto::HR)
      .value("HML", proto::HML)
      .value("HMR", proto::HMR)
      .value("HL", proto::HL)
      .value("AL", proto::AL)
      .value("TH", proto::TH)
      .value("RA", proto::RA)
      .value("RR", proto::RR)
      .value("RM", proto::RM)
      .value("RL", proto::RL)
      .value("LA", proto::LA)
      .value("KM", proto::KM);
}

}  // namespace
}  // namespace bind
}  // namespace ov

BOOST_PYTHON_MODULE(ov) {
  using namespace ov::bind;
  bp::def("to_2d_position", &to_2d);
  bp::def("to_3d_position", &to_3d_position);
  register_enums();
  register_camera_state();
  register_goal_field_match();
  register_models();
  set_rating_methods();
  register_position_and_view();
}
