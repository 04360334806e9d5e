#pragma once
// Methods and attributes of script classes as the interpreter's own
// functions, for the few the game's scripts call many times a tick: the
// interpreter calls them directly, without Boost.Python's search through
// the overloads, its argument tuple and its converter chains. They keep the
// name, the result and the error of the method they replace.

#include <boost/python.hpp>

namespace ov {
namespace bind {
namespace fast {

// f(); a C++ exception becomes the script error it stands for (the one set
// for error_already_set, Boost.Python's translation for any other), and
// the call gives null.
template <class F>
PyObject* guard(F f) noexcept {
  try {
    return f();
  } catch (const boost::python::error_already_set&) {
    return nullptr;
  } catch (...) {
    boost::python::handle_exception();
    return nullptr;
  }
}

// The object of class T the script object holds, found the way
// Boost.Python finds a method's self; raises TypeError when it holds none.
template <class T>
T& held(PyObject* object) {
  void* found = boost::python::converter::get_lvalue_from_python(
      object, boost::python::converter::registered<T>::converters);
  if (!found) {
    PyErr_Format(PyExc_TypeError, "a %.100s does not hold the wanted value",
                 Py_TYPE(object)->tp_name);
    boost::python::throw_error_already_set();
  }
  return *static_cast<T*>(found);
}

// A float argument as Boost.Python takes one (a number: int, float or
// what converts itself to float); raises TypeError otherwise.
double number_argument(PyObject* value);

// The result as a new reference.
inline PyObject* result(const boost::python::object& value) {
  return boost::python::incref(value.ptr());
}
inline PyObject* result(float value) {
  return PyFloat_FromDouble(static_cast<double>(value));
}

// Puts the method (METH_NOARGS or METH_FASTCALL) or the attribute into the
// class in place of what it held under that name. The definitions stay
// with the class: they must outlive the interpreter (static storage).
void set_method(const boost::python::object& cls, PyMethodDef& method);
void set_attribute(const boost::python::object& cls, PyGetSetDef& attribute);

// A METH_FASTCALL function as the PyCFunction a PyMethodDef holds.
using FastCall = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t);
inline PyCFunction as_method(FastCall function) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

}  // namespace fast
}  // namespace bind
}  // namespace ov
