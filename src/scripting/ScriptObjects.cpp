/*
 * Hands out script objects for game objects and keeps them in a registry, so that one object seen
 * by one binding yields the same Python object at each call. The to_script overloads settle the
 * kind and go through find_or_make, which keys entries by address, kind and the binding set by the
 * current ScriptCallScope. A second map leads from a Python object's address back to its held
 * reference and must change together with the registry. release_script_objects marks a binding's
 * references invalid and drops them; check_script_ref raises a Python error for one so marked.
 */
#include <boost/python.hpp>

#include "scripting/ScriptObjects.h"

#include "ball/BallModel.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"
#include "scripting/BallView.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace bp = boost::python;

namespace ov {
namespace bind {

namespace {

// The order must match the names in class_name_of, which uses the value as an index.
enum eRefKind : std::uintptr_t {
  RK_MODEL,
  RK_TEAM,
  RK_PHYSICAL,
  RK_BALL,
  RK_COLLECTOR,
  RK_PLAYER,
  RK_GOAL,
  RK_FIELD,
  RK_MATCH,
  RK_VIEW,
};

struct tKey {
  const void* object;
  eRefKind kind;
  const PythonBinding* owner;
  bool operator==(const tKey& other) const {
    return object == other.object && kind == other.kind && owner == other.owner;
  }
};

struct tKeyHash {
  std::size_t operator()(const tKey& key) const {
    const auto a = reinterpret_cast<std::uintptr_t>(key.object);
    const auto b = reinterpret_cast<std::uintptr_t>(key.owner);
    return std::hash<std::uintptr_t>()(a ^ (b * 31u) ^ (key.kind << 3));
  }
};

struct tEntry {
  bp::object object;
  tScriptRef* ref;
};

// Main thread only, like everything of the interpreter.
std::unordered_map<tKey, tEntry, tKeyHash>& registry() {
  // Never deleted: a destructor at process exit would drop Python references when the interpreter
  // may already be gone.
  static auto* entries = new std::unordered_map<tKey, tEntry, tKeyHash>();
  return *entries;
}

// The registry's script objects by their address, for find_script_ref.
std::unordered_map<const PyObject*, tScriptRef*>& refs_by_object() {
  static auto* refs = new std::unordered_map<const PyObject*, tScriptRef*>();
  return *refs;
}

const PythonBinding* g_calling_binding = nullptr;
bool g_camera_call = false;

const char* class_name_of(eRefKind kind) {
  static const char* const names[] = {"Model",  "Team", "PhysicalModel", "Ball",  "BallCollector",
                                      "Player", "Goal", "Field",         "Match", "Ogre3DBallView"};
  return names[kind];
}

template <class R, class Fill>
bp::object find_or_make(const void* object, eRefKind kind, Fill fill) {
  const tKey key{object, kind, g_calling_binding};
  auto& entries = registry();
  const auto found = entries.find(key);
  if (found != entries.end()) return found->second.object;
  R value;
  value.class_name = class_name_of(kind);
  fill(value);
  bp::object made(value);
  // The conversion copied value into the Python instance, so the pointer is taken from that copy.
  // A pointer to the local would dangle on return, and clearing valid would not reach the script.
  R& held = bp::extract<R&>(made)();
  entries.emplace(key, tEntry{made, &held});
  refs_by_object().emplace(made.ptr(), &held);
  return made;
}

template <class R>
bp::object model_ref(Model* model, eRefKind kind) {
  return find_or_make<R>(model, kind, [model](R& r) { r.model = model; });
}

}  // namespace

bp::object to_script(PlayerModel* player) {
  if (!player) return bp::object();
  // Keys use the Model address, so a player gets the same entry whether it arrives as PlayerModel
  // or as Model, even where the cast shifts the pointer.
  return model_ref<tPlayerRef>(static_cast<Model*>(player), RK_PLAYER);
}

bp::object to_script(TeamModel* team) {
  if (!team) return bp::object();
  return model_ref<tTeamRef>(static_cast<Model*>(team), RK_TEAM);
}

bp::object to_script(Model* model) {
  if (!model) return bp::object();
  // Narrow classes come before broad ones: a PhysicalModel test placed first would also take the
  // objects of classes derived from it.
  if (auto* player = dynamic_cast<PlayerModel*>(model)) return to_script(player);
  if (dynamic_cast<BallCollector*>(model)) return model_ref<tBallCollectorRef>(model, RK_COLLECTOR);
  if (dynamic_cast<BallModel*>(model)) return model_ref<tBallRef>(model, RK_BALL);
  if (auto* team = dynamic_cast<TeamModel*>(model)) return to_script(team);
  if (dynamic_cast<Goal*>(model)) return model_ref<tGoalRef>(model, RK_GOAL);
  if (dynamic_cast<Field*>(model)) return model_ref<tFieldRef>(model, RK_FIELD);
  if (dynamic_cast<PhysicalModel*>(model)) return model_ref<tPhysicalModelRef>(model, RK_PHYSICAL);
  return model_ref<tModelRef>(model, RK_MODEL);
}

bp::object to_script(ITeamMatch* match) {
  if (!match) return bp::object();
  return find_or_make<tMatchRef>(match, RK_MATCH, [match](tMatchRef& r) { r.match = match; });
}

bp::object to_script(const IBallView* view) {
  if (!view) return bp::object();
  return find_or_make<tBallViewRef>(view, RK_VIEW, [view](tBallViewRef& r) { r.view = view; });
}

void release_script_objects(const PythonBinding* owner) {
  auto& entries = registry();
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->first.owner != owner) {
      ++it;
      continue;
    }
    // The flag is cleared and the address removed while the entry still holds the object; after
    // the erase the instance may be freed and its address reused by another Python object.
    it->second.ref->valid = false;
    refs_by_object().erase(it->second.object.ptr());
    it = entries.erase(it);
  }
}

tScriptRef* find_script_ref(const PyObject* object) {
  const auto& refs = refs_by_object();
  const auto found = refs.find(object);
  return found != refs.end() ? found->second : nullptr;
}

int count_script_objects(const PythonBinding* owner) {
  int count = 0;
  for (const auto& entry : registry()) count += entry.first.owner == owner ? 1 : 0;
  return count;
}

// Saving the previous values lets scopes nest: when an inner call ends, the outer binding and
// camera flag are in force again.
ScriptCallScope::ScriptCallScope(const PythonBinding* binding, bool camera)
    : saved_binding_(g_calling_binding), saved_camera_(g_camera_call) {
  g_calling_binding = binding;
  g_camera_call = camera;
}

ScriptCallScope::~ScriptCallScope() {
  g_calling_binding = saved_binding_;
  g_camera_call = saved_camera_;
}

bool ScriptCallScope::game_draws_allowed() {
  return !g_camera_call;
}

void check_script_ref(const tScriptRef& ref) {
  if (ref.valid) return;
  PyErr_Format(PyExc_ReferenceError,
               "this %s belongs to a match that has ended; keep no game objects between calls",
               ref.class_name);
  bp::throw_error_already_set();
}

}  // namespace bind
}  // namespace ov
