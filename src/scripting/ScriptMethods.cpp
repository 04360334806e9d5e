/*
 * Carries each call from the game into a script function and brings a checked C++ value back. A
 * public method first makes sure that the scripts are started, then hands guarded a lambda that
 * builds the argument tuple and passes it to call_for_number or call_for_camera. Those call
 * through the binding, check the result's type and report success or error to the binding. A
 * failure on this path ends in a default value: 0 or a default camera state.
 */
#include <boost/python.hpp>

#include "scripting/ScriptMethods.h"

#include "player/PlayerModel.h"
#include "scripting/BallView.h"
#include "scripting/PythonBinding.h"
#include "scripting/ScriptObjects.h"

#include <cmath>
#include <optional>

namespace bp = boost::python;

namespace ov {
namespace bind {

namespace {

using F = PythonBinding::eScriptFunction;

bp::object player_object(const PlayerModel* player) {
  // Scripts only read the players (module ov has no method that changes one).
  return to_script(const_cast<PlayerModel*>(player));
}

// Only sets the Python error; the caller must hand it on with report_call_error.
void set_wrong_result(F function, const char* wanted, const bp::object& result) {
  PyErr_Format(PyExc_TypeError, "%s must return %s, not %.100s",
               PythonBinding::get_function_name(function), wanted, Py_TYPE(result.ptr())->tp_name);
}

// Any finite script number; anything else is a script error.
float call_for_number(const PythonBinding* binding, F function, const bp::tuple& arguments) {
  if (!binding) return 0.0f;
  const std::optional<bp::object> result = binding->call_game_function(function, arguments);
  // No result means that the call itself failed; nothing more is reported here.
  if (!result) return 0.0f;
  PyObject* value = result->ptr();
  // Checked before converting, so a function that ends without a return (None) is refused, as is a
  // numeric string. A bool passes, being an int in Python: True gives 1.
  if (!PyFloat_Check(value) && !PyLong_Check(value)) {
    set_wrong_result(function, "a number", *result);
    binding->report_call_error(function);
    return 0.0f;
  }
  const double number = PyFloat_AsDouble(value);
  // Finiteness is tested after narrowing to float: 1e39 is a finite double but lies beyond the
  // float range, so it is refused like nan. A huge int such as 10**400 already fails in
  // PyFloat_AsDouble, which leaves an error pending.
  if (PyErr_Occurred() || !std::isfinite(static_cast<float>(number))) {
    PyErr_Clear();
    PyErr_Format(PyExc_ValueError, "%s must return a finite number",
                 PythonBinding::get_function_name(function));
    binding->report_call_error(function);
    return 0.0f;
  }
  // Success is reported only once the value has passed every check, so a function returning an
  // unusable value counts as failed.
  binding->report_call_success(function);
  return static_cast<float>(number);
}

tCameraState call_for_camera(const PythonBinding* binding, F function, const bp::tuple& arguments) {
  if (!binding) return tCameraState();
  const std::optional<bp::object> result = binding->call_game_function(function, arguments);
  if (!result) return tCameraState();
  bp::extract<const tCameraState&> state(*result);
  if (!state.check()) {
    set_wrong_result(function, "an ov.tCameraState", *result);
    binding->report_call_error(function);
    return tCameraState();
  }
  // The extracted state belongs to the script object that result keeps alive, so its fields are
  // copied out before result goes.
  tCameraState copy;
  copy.position = state().position;
  copy.fov = state().fov;
  copy.orientation = state().orientation;
  binding->report_call_success(function);
  return copy;
}

// Argument conversions raise only when the interpreter is out of memory or
// a class is missing; such a call fails like a script error.
// The script objects made for the arguments belong to the binding.
template <class Call>
auto guarded(const PythonBinding* binding, F function, Call call) -> decltype(call()) {
  // The scope opens before call() builds the arguments, so it covers every script object made for
  // them. The flag relies on the enum's order: functions from SF_UPDATE_GAME_CAM on count as
  // camera calls, during which draws from the game's generator are closed.
  ScriptCallScope scope(binding, function >= PythonBinding::SF_UPDATE_GAME_CAM);
  try {
    return call();
  } catch (const bp::error_already_set&) {
    if (binding) binding->report_call_error(function);
  } catch (const std::exception&) {
    // A C++ exception is not reported; a Python error left pending would otherwise surface in a
    // later, unrelated call.
    PyErr_Clear();
  }
  // Value-initialised: 0 for a float, a default state for a camera.
  return decltype(call())();
}

}  // namespace

float tScriptMethods::rate_pass_partner(const PlayerModel* holder,
                                        const PlayerModel* candidate) const {
  // Comes before the tuple is built, since making Python objects needs a running interpreter.
  if (!binding || !binding->is_started()) return 0.0f;
  const F f = PythonBinding::SF_RATE_PASS_PARTNER;
  return guarded(binding, f, [&] {
    return call_for_number(binding, f,
                           bp::make_tuple(player_object(holder), player_object(candidate)));
  });
}

float tScriptMethods::calc_state_change_reaction_time(const PlayerModel* player,
                                                      eTeamState new_state) const {
  if (!binding || !binding->is_started()) return 0.0f;
  const F f = PythonBinding::SF_CALC_STATE_CHANGE_REACTION_TIME;
  return guarded(binding, f, [&] {
    // new_state converts through the eTeamState enum that module ov registers; if that is missing,
    // make_tuple raises and guarded catches it.
    return call_for_number(binding, f, bp::make_tuple(player_object(player), new_state));
  });
}

float tScriptMethods::calc_defense_value_generic(int index, int count,
                                                 float ball_line_value) const {
  if (!binding || !binding->is_started()) return 0.0f;
  const F f = PythonBinding::SF_CALC_DEFENSE_VALUE_GENERIC;
  return guarded(binding, f, [&] {
    return call_for_number(binding, f, bp::make_tuple(index, count, ball_line_value));
  });
}

tCameraState tScriptMethods::update_game_cam(const tCameraState& state, float dt, float time,
                                             const IBallView* view) const {
  if (!binding || !binding->is_started()) return tCameraState();
  const F f = PythonBinding::SF_UPDATE_GAME_CAM;
  return guarded(binding, f, [&] {
    // The tuple holds a copy of state, so what the script changes in it reaches the game only
    // through the returned state.
    return call_for_camera(binding, f, bp::make_tuple(state, dt, time, to_script(view)));
  });
}

tCameraState tScriptMethods::init_game_cam(const IBallView* view) const {
  if (!binding || !binding->is_started()) return tCameraState();
  const F f = PythonBinding::SF_INIT_GAME_CAM;
  return guarded(binding, f,
                 [&] { return call_for_camera(binding, f, bp::make_tuple(to_script(view))); });
}

tCameraState tScriptMethods::init_7m_cam(eFieldSide side) const {
  if (!binding || !binding->is_started()) return tCameraState();
  const F f = PythonBinding::SF_INIT_7M_CAM;
  return guarded(binding, f, [&] { return call_for_camera(binding, f, bp::make_tuple(side)); });
}

tCameraState tScriptMethods::update_7m_cam(const tCameraState& state, float dt, float time,
                                           const IBallView* view) const {
  if (!binding || !binding->is_started()) return tCameraState();
  const F f = PythonBinding::SF_UPDATE_7M_CAM;
  return guarded(binding, f, [&] {
    return call_for_camera(
        binding, f,
        view ? bp::make_tuple(state, dt, time, to_script(view)) : bp::make_tuple(state, dt, time));
  });
}

}  // namespace bind
}  // namespace ov
