#pragma once
// A std::vector of game-object pointers as a script sequence (the game's
// player lists are one): len, indexing by position or slice, item
// assignment and deletion, "in", iteration, append and extend. Elements go to
// the scripts as references to the existing objects (None for a null
// pointer), never as copies, and come back from script objects of the
// element's class or None. The element class must be exposed to the scripts.
//
// Iteration walks a snapshot of the list, so a script that changes the list
// inside its loop never invalidates anything.

#include <boost/python.hpp>

#include <cstddef>
#include <vector>

namespace ov {
namespace bind {

template <class T>
class ScriptPointerVector {
 public:
  using Vector = std::vector<T*>;

  // Registers the class under this name in the current module.
  static void expose(const char* name) {
    boost::python::class_<Vector>(name)
        .def("__len__", &length)
        .def("__getitem__", &get_item)
        .def("__setitem__", &set_item)
        .def("__delitem__", &delete_item)
        .def("__contains__", &contains)
        .def("__iter__", &iterate)
        .def("append", &append)
        .def("extend", &extend);
  }

  static boost::python::object to_python(T* element) {
    if (!element) return boost::python::object();
    return boost::python::object(boost::python::ptr(element));
  }

 private:
  [[noreturn]] static void raise(PyObject* type, const char* text) {
    PyErr_SetString(type, text);
    boost::python::throw_error_already_set();
    throw 0;  // not reached
  }

  static T* from_python(const boost::python::object& value) {
    if (value.is_none()) return nullptr;
    boost::python::extract<T*> element(value);
    if (!element.check()) raise(PyExc_TypeError, "list element of the wrong type");
    return element();
  }

  static std::size_t length(const Vector& vector) { return vector.size(); }

  static std::size_t position(const Vector& vector, PyObject* key) {
    const Py_ssize_t index = PyNumber_AsSsize_t(key, PyExc_IndexError);
    if (index == -1 && PyErr_Occurred()) boost::python::throw_error_already_set();
    const Py_ssize_t size = static_cast<Py_ssize_t>(vector.size());
    const Py_ssize_t adjusted = index < 0 ? index + size : index;
    if (adjusted < 0 || adjusted >= size) raise(PyExc_IndexError, "list index out of range");
    return static_cast<std::size_t>(adjusted);
  }

  // The positions a slice selects, in slice order.
  static std::vector<std::size_t> slice_positions(const Vector& vector, PyObject* slice) {
    Py_ssize_t start = 0;
    Py_ssize_t stop = 0;
    Py_ssize_t step = 0;
    if (PySlice_Unpack(slice, &start, &stop, &step) < 0) boost::python::throw_error_already_set();
    const Py_ssize_t count =
        PySlice_AdjustIndices(static_cast<Py_ssize_t>(vector.size()), &start, &stop, step);
    std::vector<std::size_t> positions;
    for (Py_ssize_t i = 0; i < count; ++i)
      positions.push_back(static_cast<std::size_t>(start + i * step));
    return positions;
  }

  static boost::python::object get_item(const Vector& vector, PyObject* key) {
    if (PySlice_Check(key)) {
      Vector part;
      for (std::size_t i : slice_positions(vector, key)) part.push_back(vector[i]);
      return boost::python::object(part);
    }
    return to_python(vector[position(vector, key)]);
  }

  static void set_item(Vector& vector, PyObject* key, const boost::python::object& value) {
    if (PySlice_Check(key)) raise(PyExc_TypeError, "slice assignment is not supported");
    T* element = from_python(value);
    vector[position(vector, key)] = element;
  }

  static void delete_item(Vector& vector, PyObject* key) {
    if (!PySlice_Check(key)) {
      vector.erase(vector.begin() + static_cast<std::ptrdiff_t>(position(vector, key)));
      return;
    }
    std::vector<bool> doomed(vector.size(), false);
    for (std::size_t i : slice_positions(vector, key)) doomed[i] = true;
    Vector kept;
    for (std::size_t i = 0; i < vector.size(); ++i)
      if (!doomed[i]) kept.push_back(vector[i]);
    vector.swap(kept);
  }

  static bool contains(const Vector& vector, const boost::python::object& value) {
    if (!value.is_none() && !boost::python::extract<T*>(value).check()) return false;
    const T* element = from_python(value);
    for (const T* entry : vector)
      if (entry == element) return true;
    return false;
  }

  static boost::python::object iterate(const Vector& vector) {
    boost::python::list snapshot;
    for (T* element : vector) snapshot.append(to_python(element));
    return boost::python::object(boost::python::handle<>(PyObject_GetIter(snapshot.ptr())));
  }

  static void append(Vector& vector, const boost::python::object& value) {
    vector.push_back(from_python(value));
  }

  static void extend(Vector& vector, const boost::python::object& values) {
    // Converted in full first: a failing element leaves the list as it was.
    Vector added;
    boost::python::object iterator(boost::python::handle<>(PyObject_GetIter(values.ptr())));
    while (PyObject* item = PyIter_Next(iterator.ptr()))
      added.push_back(from_python(boost::python::object(boost::python::handle<>(item))));
    if (PyErr_Occurred()) boost::python::throw_error_already_set();
    vector.insert(vector.end(), added.begin(), added.end());
  }
};

}  // namespace bind
}  // namespace ov
