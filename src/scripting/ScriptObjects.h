#pragma once
// The script objects of game objects. A script receives a game object (a
// model, the match, the ball view) as an object that refers to it without
// owning it. Each game object gets one script object per binding, made on
// first use and handed in again at later calls, so a call costs no new
// object and "is" compares game objects. When the binding's match ends (the
// binding goes away or reloads), its script objects are cut loose: a script
// that kept one in a global gets a ReferenceError instead of touching freed
// memory.

#include <boost/python/object.hpp>

namespace ov {

class IBallView;
class ITeamMatch;
class Model;
class PlayerModel;
class TeamModel;

namespace bind {

class PythonBinding;

// What a script object holds. Cleared (valid false) when cut loose.
struct tScriptRef {
  bool valid = true;
  const char* class_name = "";  // the script class, for error texts
};
struct tModelRef : tScriptRef {
  Model* model = nullptr;
};
struct tTeamRef : tModelRef {};
struct tPhysicalModelRef : tModelRef {};
struct tBallRef : tPhysicalModelRef {};
struct tBallCollectorRef : tPhysicalModelRef {};
struct tPlayerRef : tBallCollectorRef {};
struct tGoalRef : tModelRef {};
struct tFieldRef : tModelRef {};
struct tMatchRef : tScriptRef {
  ITeamMatch* match = nullptr;
};
struct tBallViewRef : tScriptRef {
  const IBallView* view = nullptr;
};

// The script object of the game object, of its most derived script class;
// None for null. Belongs to the binding whose call runs (or to none).
boost::python::object to_script(Model* model);
boost::python::object to_script(PlayerModel* player);
boost::python::object to_script(TeamModel* team);
boost::python::object to_script(ITeamMatch* match);
boost::python::object to_script(const IBallView* view);

// Cuts loose every script object handed out by the binding (null: those
// handed out outside any binding's call).
void release_script_objects(const PythonBinding* owner);
// What the script object refers to when it is one that to_script handed
// out and that is not cut loose; null otherwise.
tScriptRef* find_script_ref(const PyObject* object);
// Number of script objects held for the binding.
int count_script_objects(const PythonBinding* owner);

// While a binding calls its scripts: new script objects belong to it, and
// for camera calls the game's generator is closed to the scripts (cameras
// must never change a match).
class ScriptCallScope {
 public:
  ScriptCallScope(const PythonBinding* binding, bool camera);
  ~ScriptCallScope();
  ScriptCallScope(const ScriptCallScope&) = delete;
  ScriptCallScope& operator=(const ScriptCallScope&) = delete;

  // False inside a camera call.
  static bool game_draws_allowed();

 private:
  const PythonBinding* saved_binding_;
  bool saved_camera_;
};

// Raises the script error for a script object that was cut loose.
void check_script_ref(const tScriptRef& ref);

}  // namespace bind
}  // namespace ov
