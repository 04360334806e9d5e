// Script module "ogre": the engine's math types as the scripts see them.
// Each operation is the engine's own; the module adds no arithmetic.
// Vectors made without arguments are zero (the engine leaves them unset).
// Division of a vector by the scalar 0 is a script error (ZeroDivisionError)
// instead of the engine's assertion. The unit vectors are handed out as
// copies: the engine's constants must not be written through.

#include <boost/python.hpp>

#include "scripting/ScriptFastMethods.h"

#include <OgreMath.h>
#include <OgreQuaternion.h>
#include <OgreRay.h>
#include <OgreVector.h>

namespace bp = boost::python;

using Ogre::Degree;
using Ogre::Quaternion;
using Ogre::Radian;
using Ogre::Ray;
using Ogre::Vector2;
using Ogre::Vector3;

namespace fast = ov::bind::fast;

namespace {

[[noreturn]] void raise_zero_division() {
  PyErr_SetString(PyExc_ZeroDivisionError, "vector division by zero");
  bp::throw_error_already_set();
  throw 0;  // not reached: throw_error_already_set always throws
}

template <class V>
V* new_zero_vector() {
  return new V(V::ZERO);
}

template <class V>
V divide_by_scalar(const V& vector, float scalar) {
  if (scalar == 0.0f) raise_zero_division();
  return vector / scalar;
}

template <class V>
V divide_by_vector(const V& vector, const V& divisor) {
  return vector / divisor;
}

// "/=" on Python 3 is __itruediv__; it changes the left operand and returns it.
template <class V>
bp::object divide_by_scalar_in_place(bp::back_reference<V&> self, float scalar) {
  if (scalar == 0.0f) raise_zero_division();
  self.get() /= scalar;
  return self.source();
}

template <class V>
bp::object divide_by_vector_in_place(bp::back_reference<V&> self, const V& divisor) {
  self.get() /= divisor;
  return self.source();
}

template <class A>
bp::object divide_angle_in_place(bp::back_reference<A&> self, float scalar) {
  self.get() /= scalar;
  return self.source();
}

// The operator set shared by Vector3 and Vector2: + and - with a vector,
// * and / with a scalar or a vector (component by component), and the
// in-place forms of all four.
template <class V, class C>
void def_vector_operators(C& cls) {
  cls.def(bp::self + bp::self)
      .def(bp::self - bp::self)
      .def(bp::self += bp::self)
      .def(bp::self -= bp::self)
      .def(bp::self * float())
      .def(bp::self * bp::self)
      .def(bp::self *= float())
      .def(bp::self *= bp::self)
      .def("__truediv__", &divide_by_scalar<V>)
      .def("__truediv__", &divide_by_vector<V>)
      .def("__itruediv__", &divide_by_scalar_in_place<V>)
      .def("__itruediv__", &divide_by_vector_in_place<V>);
}

// Degree and Radian: + and - with the same type, * with a scalar or the same
// type, / with a scalar, and += -= *= /=.
template <class A, class C>
void def_angle_operators(C& cls) {
  cls.def(bp::self + bp::self)
      .def(bp::self - bp::self)
      .def(bp::self += bp::self)
      .def(bp::self -= bp::self)
      .def(bp::self * float())
      .def(bp::self * bp::self)
      .def(bp::self *= float())
      .def(bp::self / float())
      .def("__itruediv__", &divide_angle_in_place<A>);
}

void register_quaternion() {
  bp::class_<Quaternion>("Quaternion")
      .def(
          "dot", +[](const Quaternion& q, const Quaternion& other) { return q.Dot(other); })
      .def(
          "exp", +[](const Quaternion& q) { return q.Exp(); })
      .def(
          "from_axes", +[](Quaternion& q, const Vector3& x, const Vector3& y,
                           const Vector3& z) { q.FromAxes(x, y, z); })
      .def(
          "from_angle_axis", +[](Quaternion& q, const Radian& angle, const Vector3& axis) {
            q.FromAngleAxis(angle, axis);
          });
}

void register_vector3() {
  bp::class_<Vector3> cls("Vector3", bp::init<float, float, float>());
  cls.def("__init__", bp::make_constructor(&new_zero_vector<Vector3>))
      .add_property(
          "x", +[](const Vector3& v) { return v.x; }, +[](Vector3& v, float x) { v.x = x; })
      .add_property(
          "y", +[](const Vector3& v) { return v.y; }, +[](Vector3& v, float y) { v.y = y; })
      .add_property(
          "z", +[](const Vector3& v) { return v.z; }, +[](Vector3& v, float z) { v.z = z; })
      .add_static_property(
          "UNIT_X", +[] { return Vector3::UNIT_X; })
      .add_static_property(
          "UNIT_Y", +[] { return Vector3::UNIT_Y; })
      .add_static_property(
          "UNIT_Z", +[] { return Vector3::UNIT_Z; })
      .add_static_property(
          "ZERO", +[] { return Vector3::ZERO; })
      .def(
          "length", +[](const Vector3& v) { return v.length(); })
      .def(
          "squaredLength", +[](const Vector3& v) { return v.squaredLength(); })
      .def(
          "distance", +[](const Vector3& v, const Vector3& other) { return v.distance(other); })
      .def(
          "squaredDistance",
          +[](const Vector3& v, const Vector3& other) { return v.squaredDistance(other); })
      .def(
          "dotProduct", +[](const Vector3& v, const Vector3& other) { return v.dotProduct(other); })
      .def(
          "absDotProduct",
          +[](const Vector3& v, const Vector3& other) { return v.absDotProduct(other); })
      .def(
          "normalise", +[](Vector3& v) { return v.normalise(); })
      .def(
          "normalisedCopy", +[](const Vector3& v) { return v.normalisedCopy(); })
      .def(
          "crossProduct",
          +[](const Vector3& v, const Vector3& other) { return v.crossProduct(other); })
      .def(
          "midPoint", +[](const Vector3& v, const Vector3& other) { return v.midPoint(other); })
      .def(
          "directionEquals",
          +[](const Vector3& v, const Vector3& other, const Radian& tolerance) {
            return v.directionEquals(other, tolerance);
          })
      .def(
          "positionEquals", +[](const Vector3& v, const Vector3& other, float tolerance) {
            return v.positionEquals(other, tolerance);
          });
  def_vector_operators<Vector3>(cls);
}

// A Vector2's x and y are read many times a tick by the pass rating: they
// are the interpreter's own attributes (ScriptFastMethods.h), read and
// written like the engine's floats.
template <std::size_t part>
PyObject* get_part(PyObject* self, void*) {
  return fast::guard([&] { return fast::result(fast::held<Vector2>(self)[part]); });
}

template <std::size_t part>
int set_part(PyObject* self, PyObject* value, void*) {
  const PyObject* done = fast::guard([&]() -> PyObject* {
    if (!value) {
      PyErr_SetString(PyExc_AttributeError, "can't delete attribute");
      bp::throw_error_already_set();
    }
    fast::held<Vector2>(self)[part] = static_cast<float>(fast::number_argument(value));
    return Py_None;
  });
  return done ? 0 : -1;
}

void register_vector2() {
  static PyGetSetDef parts[] = {
      {"x", &get_part<0>, &set_part<0>, nullptr, nullptr},
      {"y", &get_part<1>, &set_part<1>, nullptr, nullptr},
  };
  bp::class_<Vector2> cls("Vector2", bp::init<float, float>());
  for (PyGetSetDef& part : parts) fast::set_attribute(cls, part);
  cls.def("__init__", bp::make_constructor(&new_zero_vector<Vector2>))
      .add_static_property(
          "UNIT_X", +[] { return Vector2::UNIT_X; })
      .add_static_property(
          "UNIT_Y", +[] { return Vector2::UNIT_Y; })
      .def(
          "length", +[](const Vector2& v) { return v.length(); })
      .def(
          "squaredLength", +[](const Vector2& v) { return v.squaredLength(); })
      .def(
          "dotProduct", +[](const Vector2& v, const Vector2& other) { return v.dotProduct(other); })
      .def(
          "crossProduct",
          +[](const Vector2& v, const Vector2& other) { return v.crossProduct(other); })
      .def(
          "normalise", +[](Vector2& v) { return v.normalise(); })
      .def(
          "normalisedCopy", +[](const Vector2& v) { return v.normalisedCopy(); })
      .def(
          "midPoint", +[](const Vector2& v, const Vector2& other) { return v.midPoint(other); });
  def_vector_operators<Vector2>(cls);
}

void register_ray() {
  bp::class_<Ray>("Ray").def(bp::init<const Vector3&, const Vector3&>());
}

void register_degree() {
  bp::class_<Degree> cls("Degree", bp::init<float>());
  cls.def(bp::init<const Radian&>())
      .add_property(
          "value_degrees", +[](const Degree& a) { return a.valueDegrees(); })
      .add_property(
          "value_radians", +[](const Degree& a) { return a.valueRadians(); });
  def_angle_operators<Degree>(cls);
}

void register_radian() {
  bp::class_<Radian> cls("Radian", bp::init<float>());
  cls.def(bp::init<const Degree&>())
      .add_property(
          "value_degrees", +[](const Radian& a) { return a.valueDegrees(); })
      .add_property(
          "value_radians", +[](const Radian& a) { return a.valueRadians(); });
  def_angle_operators<Radian>(cls);
}

}  // namespace

BOOST_PYTHON_MODULE(ogre) {
  register_quaternion();
  register_vector3();
  register_vector2();
  register_ray();
  register_degree();
  register_radian();
}
