/*
 * Turns script numbers into C++ doubles and puts ready-made interpreter functions into script
 * classes. Failures leave as error_already_set with the Python error set, which guard turns into a
 * null result.
 */
#include <boost/python.hpp>

#include "scripting/ScriptFastMethods.h"

namespace bp = boost::python;

namespace ov {
namespace bind {
namespace fast {

double number_argument(PyObject* value) {
  if (PyFloat_Check(value)) return PyFloat_AS_DOUBLE(value);
  if (PyLong_Check(value)) {
    const double number = PyLong_AsDouble(value);
    // -1.0 is also a valid value, so only a pending error tells failure: -1 passes, 10**400 raises
    // OverflowError.
    if (number == -1.0 && PyErr_Occurred()) bp::throw_error_already_set();
    return number;
  }
  PyErr_Format(PyExc_TypeError, "a number was wanted, not %.100s", Py_TYPE(value)->tp_name);
  bp::throw_error_already_set();
  return 0.0;  // not reached
}

namespace {

void put_descriptor(const bp::object& cls, const char* name, PyObject* descriptor) {
  if (!descriptor) bp::throw_error_already_set();
  const int failed = PyObject_SetAttrString(cls.ptr(), name, descriptor);
  // The class takes its own reference; ours is dropped before the check so that a failure does not
  // leak it.
  Py_DECREF(descriptor);
  if (failed) bp::throw_error_already_set();
}

}  // namespace

void set_method(const bp::object& cls, PyMethodDef& method) {
  // The cast is unchecked: cls must be a class object.
  put_descriptor(cls, method.ml_name,
                 PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(cls.ptr()), &method));
}

void set_attribute(const bp::object& cls, PyGetSetDef& attribute) {
  put_descriptor(cls, attribute.name,
                 PyDescr_NewGetSet(reinterpret_cast<PyTypeObject*>(cls.ptr()), &attribute));
}

}  // namespace fast
}  // namespace bind
}  // namespace ov
