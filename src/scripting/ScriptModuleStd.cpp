// Script module "std": the standard containers the game hands to scripts.
// PlayerVector is a read-only sequence of players: len, indexing by position
// or slice, "in" and iteration; both give the players' script objects.

#include <boost/python.hpp>

#include "scripting/ScriptObjects.h"
#include "scripting/ScriptPlayerList.h"

namespace bp = boost::python;

namespace ov {
namespace bind {
namespace {

// Negative indices count from the end: with 5 players, -1 gives position 4 and -5 gives 0, while
// -6 and 5 raise IndexError. An empty list refuses every index.
std::size_t position(const tScriptPlayerList& list, PyObject* key) {
  const Py_ssize_t index = PyNumber_AsSsize_t(key, PyExc_IndexError);
  // -1 is also a legal index, so only a pending Python error tells a failed conversion from it.
  if (index == -1 && PyErr_Occurred()) bp::throw_error_already_set();
  const auto size = static_cast<Py_ssize_t>(list.players.size());
  const Py_ssize_t adjusted = index < 0 ? index + size : index;
  if (adjusted < 0 || adjusted >= size) {
    PyErr_SetString(PyExc_IndexError, "list index out of range");
    bp::throw_error_already_set();
  }
  return static_cast<std::size_t>(adjusted);
}

bp::object get_item(const tScriptPlayerList& list, PyObject* key) {
  if (!PySlice_Check(key)) return to_script(list.players[position(list, key)]);
  Py_ssize_t start = 0;
  Py_ssize_t stop = 0;
  Py_ssize_t step = 0;
  if (PySlice_Unpack(key, &start, &stop, &step) < 0) bp::throw_error_already_set();
  // Clips the bounds to the list and counts the picks, so the loop needs no range check: for 5
  // players, [::-2] gives start 4 and count 3, hence positions 4, 2, 0.
  const Py_ssize_t count =
      PySlice_AdjustIndices(static_cast<Py_ssize_t>(list.players.size()), &start, &stop, step);
  tScriptPlayerList part;
  for (Py_ssize_t i = 0; i < count; ++i)
    part.players.push_back(list.players[static_cast<std::size_t>(start + i * step)]);
  return bp::object(part);
}

bool contains(const tScriptPlayerList& list, const bp::object& value) {
  bp::extract<const tPlayerRef&> player(value);
  if (!player.check()) return false;
  // Compares script objects by identity, which works because to_script returns the registered
  // object for a player within one binding. An object made for another binding does not match.
  for (PlayerModel* entry : list.players)
    if (to_script(entry).ptr() == value.ptr()) return true;
  return false;
}

bp::object iterate(const tScriptPlayerList& list) {
  bp::list items;
  for (PlayerModel* player : list.players) items.append(to_script(player));
  // The iterator holds its own reference to the list, so it outlives this local.
  return bp::object(bp::handle<>(PyObject_GetIter(items.ptr())));
}

}  // namespace
}  // namespace bind
}  // namespace ov

BOOST_PYTHON_MODULE(std) {
  using ov::bind::tScriptPlayerList;
  bp::class_<tScriptPlayerList>("PlayerVector")
      .def(
          "__len__", +[](const tScriptPlayerList& list) { return list.players.size(); })
      .def("__getitem__", &ov::bind::get_item)
      .def("__contains__", &ov::bind::contains)
      .def("__iter__", &ov::bind::iterate);
}
