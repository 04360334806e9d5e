// Module "ogre": the engine's math as scripts use it, Python 3 operators
// included.

#include <boost/python.hpp>

#include "ScriptTestSupport.h"
#include "scripting/PythonBinding.h"

#include <OgreVector.h>

#include <gtest/gtest.h>

#include <memory>

namespace bp = boost::python;
using ov::bind::PythonBinding;
using vtest::python_check;
using vtest::ScriptFolder;

namespace {

// A game object that embeds a math value and hands it out by reference.
struct tHolder {
  // Counts over the whole process and is not reset, so a test has to compare it with the value it
  // read at its start.
  static int destroyed;
  // Part of the object itself, so a reference to it is valid only while the holder lives. That is
  // the case the keep-alive test needs.
  Ogre::Vector3 position{1.0f, 2.0f, 3.0f};
  ~tHolder() { ++destroyed; }
};
int tHolder::destroyed = 0;

// Shares one set of scripts and one binding among the tests of a suite. Each instantiation of the
// math cases is a suite of its own to GoogleTest, so setup and teardown run several times in one
// process.
class OgreModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder has to exist before the binding is set up from it. Teardown goes the other way
    // round, binding first.
    folder = std::make_unique<ScriptFolder>();
    binding = std::make_unique<PythonBinding>();
    binding->setup(folder->working_folder(), ScriptFolder::scripts_folder());
    // Puts ogre and gc straight into the namespace that the test code runs in, so the cases need
    // no import lines for them.
    bp::exec("import ogre, gc", binding->get_namespace(), binding->get_namespace());
    register_holder();
  }
  static void TearDownTestSuite() {
    binding.reset();
    folder.reset();
  }

  // Adds a small module named vtest to Python, with a class that scripts can create and whose math
  // member they get by reference.
  static void register_holder() {
    // Boost.Python keeps its class registry for the whole process, while the setup runs once per
    // suite. The flag stops the class from being registered a second time.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // PyModule_New returns a new reference, which the handle takes over. If it returned null, the
    // handle would throw the pending Python error.
    bp::object module(bp::handle<>(PyModule_New("vtest")));
    // While this scope object lives, new classes are added to the module instead of the scope that
    // was current before. It ends with the function.
    bp::scope in_module(module);
    // Marked noncopyable because the holder is not to be passed by value; copies would also raise
    // the count of destroyed objects. The internal reference makes a position keep its holder
    // alive.
    bp::class_<tHolder, boost::noncopyable>("Holder")
        .add_property("position",
                      bp::make_getter(&tHolder::position, bp::return_internal_reference<>()))
        .add_static_property(
            "destroyed", +[] { return tHolder::destroyed; });
    // An import looks in sys.modules first, so the entry makes "import vtest" work without a file
    // on any path.
    bp::import("sys").attr("modules")["vtest"] = module;
  }

  // The code has to leave its verdict in a variable named result.
  static bool check(const std::string& code) {
    return python_check(binding->get_namespace(), code);
  }

  static std::unique_ptr<ScriptFolder> folder;
  static std::unique_ptr<PythonBinding> binding;
};
std::unique_ptr<ScriptFolder> OgreModuleTest::folder;
std::unique_ptr<PythonBinding> OgreModuleTest::binding;

// One piece of Python code with its test name. Both are string literals, so the bare pointers stay
// valid.
struct tMathCase {
  const char* name;
  const char* code;  // sets result
};

// Takes the parameter through WithParamInterface because the fixture is already a Test;
// TestWithParam would bring in a second Test base.
class OgreMathTest : public OgreModuleTest, public ::testing::WithParamInterface<tMathCase> {};

// Two helpers are put in front of each case. near allows an error of 1e-5, since the engine works
// in floats and Python in doubles; vec turns a vector into a tuple, so that whole vectors compare
// exactly when the numbers are simple.
TEST_P(OgreMathTest, BehavesLikeTheEngine) {
  EXPECT_TRUE(check(std::string("def near(a, b):\n    return abs(a - b) < 1e-5\n"
                                "def vec(v):\n    return (v.x, v.y, v.z)\n") +
                    GetParam().code))
      << GetParam().code;
}

// The in-place case goes step by step: (2, 4, 6) becomes (4, 6, 8), (4, 4, 8), (8, 8, 16), (8, 8,
// 8), (4, 4, 4) and last (4, 2, 4). The second name has to still be the same object, which fails
// if an operator returns a new vector. normalise returns the old length: (3, 0, 4) gives 5 and
// leaves (0.6, 0, 0.8). A Vector2 part set to 0.1 reads back slightly different because it is
// stored as a float. Changing UNIT_X changes only the copy that was handed out.
INSTANTIATE_TEST_SUITE_P(
    Vectors, OgreMathTest,
    ::testing::Values(
        tMathCase{"DefaultVectorsAreZero",
                  "a = ogre.Vector3(); b = ogre.Vector2()\nresult = vec(a) == (0, 0, 0) and (b.x, "
                  "b.y) == (0, 0)"},
        tMathCase{
            "ScalarAndComponentProducts",
            "v = ogre.Vector3(1, 2, 3)\n"
            "result = vec(v * 2) == (2, 4, 6) and vec(v * ogre.Vector3(2, 2, 2)) == (2, 4, 6)"},
        tMathCase{"SumDifferenceQuotient",
                  "a = ogre.Vector3(1, 2, 3); b = ogre.Vector3(4, 6, 8)\n"
                  "result = (vec(a + b) == (5, 8, 11) and vec(b - a) == (3, 4, 5)\n"
                  "          and vec(b / 2) == (2, 3, 4) and vec(b / ogre.Vector3(4, 3, 2)) == (1, "
                  "2, 4))"},
        tMathCase{"NormaliseInPlace",
                  "v = ogre.Vector3(3, 0, 4)\nl = v.normalise()\n"
                  "result = near(l, 5) and near(v.x, 0.6) and v.y == 0 and near(v.z, 0.8)"},
        tMathCase{"LengthsDistancesProducts",
                  "a = ogre.Vector3(1, 2, 2); b = ogre.Vector3(1, 0, 0)\n"
                  "result = (near(a.length(), 3) and near(a.squaredLength(), 9) and "
                  "near(a.distance(b), 8 ** 0.5)\n"
                  "          and near(a.squaredDistance(b), 8) and near(a.dotProduct(b), 1)\n"
                  "          and near(ogre.Vector3(-1, 0, 0).absDotProduct(b), 1))"},
        tMathCase{"CrossMidAndCopies",
                  "x = ogre.Vector3.UNIT_X; y = ogre.Vector3.UNIT_Y\n"
                  "m = ogre.Vector3(2, 4, 6).midPoint(ogre.Vector3(0, 0, 0))\n"
                  "c = ogre.Vector3(0, 0, 9).normalisedCopy()\n"
                  "result = vec(x.crossProduct(y)) == vec(ogre.Vector3.UNIT_Z) and vec(m) == (1, "
                  "2, 3) and vec(c) == (0, 0, 1)"},
        tMathCase{"EqualityWithTolerances",
                  "a = ogre.Vector3(1, 0, 0); b = ogre.Vector3(1, 0.001, 0)\n"
                  "result = (a.directionEquals(b, ogre.Radian(0.01)) and not "
                  "a.directionEquals(ogre.Vector3.UNIT_Y, ogre.Radian(0.01))\n"
                  "          and a.positionEquals(b, 0.01) and not a.positionEquals(b, 0.0001))"},
        tMathCase{
            "Vector2Members",
            "a = ogre.Vector2(3, 4); b = ogre.Vector2(1, 0)\nm = a.midPoint(b)\nl = a.normalise()\n"
            "result = (near(l, 5) and near(a.x, 0.6) and near(a.crossProduct(b), -0.8) and "
            "near(b.dotProduct(ogre.Vector2.UNIT_X), 1)\n"
            "          and (m.x, m.y) == (2, 2) and near(ogre.Vector2(0, 2).normalisedCopy().y, "
            "1)\n"
            "          and near(ogre.Vector2(1, 1).length() ** 2, ogre.Vector2(1, "
            "1).squaredLength()))"},
        tMathCase{
            "InPlaceOperatorsChangeTheLeftOperand",
            "v = ogre.Vector3(2, 4, 6); same = v\n"
            "v += ogre.Vector3(2, 2, 2); v -= ogre.Vector3(0, 2, 0); v *= 2; v *= ogre.Vector3(1, "
            "1, 0.5)\n"
            "v /= 2; v /= ogre.Vector3(1, 2, 1)\n"
            "w = ogre.Vector2(8, 6); same2 = w\nw /= 2; w *= ogre.Vector2(1, 2)\n"
            "result = same is v and vec(v) == (4, 2, 4) and same2 is w and (w.x, w.y) == (4, 6)"},
        tMathCase{"ComponentsAreWritable",
                  "v = ogre.Vector3(); v.x = 1; v.y = 2; v.z = 3\nw = ogre.Vector2(); w.y = 5\n"
                  "result = vec(v) == (1, 2, 3) and w.y == 5"},
        tMathCase{"Vector2PartsAreFloatsAndTakeOnlyNumbers",
                  "class Sub(ogre.Vector2):\n    pass\n"
                  "w = ogre.Vector2(1, 2); s = Sub(3, 4); w.x = 7; s.y = 0.1\n"
                  "refused = 0\n"
                  "for bad in ('w.x = \"a\"', 'w.y = None', 'del w.x'):\n"
                  "    try:\n        exec(bad)\n"
                  "    except (TypeError, AttributeError):\n        refused += 1\n"
                  "result = (refused == 3 and (w.x, w.y) == (7, 2) and type(w.x) is float\n"
                  "          and s.x == 3 and s.y != 0.1 and abs(s.y - 0.1) < 1e-7)"},
        tMathCase{"UnitVectorsAreReadOnlyCopies",
                  "u = ogre.Vector3.UNIT_X\nu.x = 7\ntry:\n    ogre.Vector3.UNIT_X = u\n    "
                  "assigned = True\n"
                  "except AttributeError:\n    assigned = False\n"
                  "result = (not assigned and vec(ogre.Vector3.UNIT_X) == (1, 0, 0) and "
                  "vec(ogre.Vector3.ZERO) == (0, 0, 0)\n"
                  "          and ogre.Vector2.UNIT_Y.y == 1)"},
        tMathCase{
            "DivisionByZeroIsAScriptError",
            "v = ogre.Vector3(1, 1, 1)\nerrors = 0\n"
            "for attempt in (lambda: v / 0, lambda: ogre.Vector2(1, 1) / 0.0):\n"
            "    try:\n        attempt()\n    except ZeroDivisionError:\n        errors += 1\n"
            "try:\n    v /= 0\nexcept ZeroDivisionError:\n    errors += 1\n"
            "result = errors == 3 and vec(v) == (1, 1, 1)"},
        tMathCase{
            "RayConstructors",
            "r = ogre.Ray()\nr2 = ogre.Ray(ogre.Vector3(), ogre.Vector3.UNIT_Y)\nresult = True"}),
    [](const ::testing::TestParamInfo<tMathCase>& info) { return info.param.name; });

// The in-place degrees go 30, 60, 50, 150 and back to 30, the radians 1, 2, 4, 1 and 0.5, and each
// name must still refer to the object it started with. Dividing by a number works, dividing
// degrees by degrees must raise TypeError. Degrees and radians convert through their constructors
// but cannot be added to each other.
INSTANTIATE_TEST_SUITE_P(
    Angles, OgreMathTest,
    ::testing::Values(
        tMathCase{"DegreeAndRadianConvert",
                  "import math\nd = ogre.Degree(180); r = ogre.Radian(d)\n"
                  "result = (near(d.value_radians, math.pi) and near(r.value_degrees, 180) and "
                  "near(r.value_radians, math.pi)\n"
                  "          and near(ogre.Degree(ogre.Radian(math.pi / 2)).value_degrees, 90))"},
        tMathCase{"AngleArithmetic",
                  "d = ogre.Degree(30)\nr = ogre.Radian(2)\n"
                  "result = (near((d + ogre.Degree(60)).value_degrees, 90) and near((d - "
                  "ogre.Degree(40)).value_degrees, -10)\n"
                  "          and near((d * 2).value_degrees, 60) and near((d * "
                  "ogre.Degree(2)).value_degrees, 60)\n"
                  "          and near((d / 3).value_degrees, 10) and near((r * "
                  "ogre.Radian(2)).value_radians, 4)\n"
                  "          and near((r / 4).value_radians, 0.5) and near((r - "
                  "ogre.Radian(1)).value_radians, 1))"},
        tMathCase{"AngleInPlaceOperators",
                  "d = ogre.Degree(30); same = d\nd += ogre.Degree(30); d -= ogre.Degree(10); d *= "
                  "3; d /= 5\n"
                  "r = ogre.Radian(1); rs = r\nr += ogre.Radian(1); r *= 2; r /= 4; r -= "
                  "ogre.Radian(0.5)\n"
                  "result = same is d and near(d.value_degrees, 30) and rs is r and "
                  "near(r.value_radians, 0.5)"},
        tMathCase{"DegreeByDegreeDivisionIsAScriptError",
                  "try:\n    ogre.Degree(10) / ogre.Degree(2)\n    result = False\nexcept "
                  "TypeError:\n    result = True"},
        tMathCase{"AnglesDoNotMix",
                  "try:\n    ogre.Degree(10) + ogre.Radian(2)\n    result = False\nexcept "
                  "TypeError:\n    result = True"},
        tMathCase{"AnglePropertiesAreReadOnly",
                  "try:\n    ogre.Degree(1).value_degrees = 3\n    result = False\nexcept "
                  "AttributeError:\n    result = True"}),
    [](const ::testing::TestParamInfo<tMathCase>& info) { return info.param.name; });

// A quarter turn about Y takes X to -Z and Z to X, which are the axes given to from_axes. The dot
// products are compared without their sign because q and -q are the same rotation. Against the
// identity the dot product is the w part, the cosine of half the angle. For exp, an angle of 2
// gives w = cos(1) and a vector part of length sin(1), so the result's w is e^cos(1) *
// cos(sin(1)), about 1.14.
INSTANTIATE_TEST_SUITE_P(
    Quaternions, OgreMathTest,
    ::testing::Values(
        tMathCase{"DefaultIsIdentity",
                  "q = ogre.Quaternion()\nresult = near(q.dot(ogre.Quaternion()), 1)"},
        tMathCase{"FromAngleAxisAndAxes",
                  "import math\nq = ogre.Quaternion(); q.from_angle_axis(ogre.Radian(math.pi / 2), "
                  "ogre.Vector3.UNIT_Y)\n"
                  "p = ogre.Quaternion(); p.from_axes(ogre.Vector3(0, 0, -1), ogre.Vector3.UNIT_Y, "
                  "ogre.Vector3.UNIT_X)\n"
                  "result = near(abs(q.dot(p)), 1) and near(abs(q.dot(ogre.Quaternion())), "
                  "math.cos(math.pi / 4))"},
        tMathCase{"Exp",
                  "import math\nq = ogre.Quaternion(); q.from_angle_axis(ogre.Radian(2), "
                  "ogre.Vector3.UNIT_X)\n"
                  "result = (near(ogre.Quaternion().exp().dot(ogre.Quaternion()), math.e)\n"
                  "          and near(q.exp().dot(ogre.Quaternion()), math.exp(math.cos(1)) * "
                  "math.cos(math.sin(1))))"}),
    [](const ::testing::TestParamInfo<tMathCase>& info) { return info.param.name; });

// Checks lifetime in both directions: a position keeps its holder alive after the script drops the
// holder, and the holder goes once the position is dropped too.
TEST_F(OgreModuleTest, EmbeddedValuesStayValidWhileScriptsHoldThem) {
  // Read before the script makes its holder, so holders destroyed earlier do not matter.
  const int destroyed_before = tHolder::destroyed;
  // The position goes from (1, 2, 3) to (4, 2, 3), then (2, 1, 1.5) and (2, 1, 3). Reading it
  // again through the holder shows that p was no copy. After "del h" the count must not have
  // moved, and p must still take a write to y and keep its x of 2. The collections make sure that
  // nothing is merely waiting to be freed when the count is read.
  EXPECT_TRUE(
      check("import vtest\n"
            "h = vtest.Holder()\np = h.position\n"
            "p.x = 4\np /= 2\np *= ogre.Vector3(1, 1, 2)\n"
            "changed = (h.position.x, h.position.y, h.position.z) == (2, 1, 3)\n"
            "del h\ngc.collect()\n"
            "alive = vtest.Holder.destroyed == " +
            std::to_string(destroyed_before) +
            "\n"
            "p.y = 9\nresult = changed and alive and p.y == 9 and p.x == 2\n"
            "del p\ngc.collect()\n"));
  // Exactly one more: zero would mean that something still holds the holder, two that a copy had
  // been made.
  EXPECT_EQ(tHolder::destroyed, destroyed_before + 1)
      << "the owner goes with the last reference into it";
}

}  // namespace
