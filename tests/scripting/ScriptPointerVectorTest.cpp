// Lists of game-object pointers as script sequences: the elements are the
// game's own objects, never copies.

#include <boost/python.hpp>

#include "ScriptTestSupport.h"
#include "scripting/PythonBinding.h"
#include "scripting/ScriptPointerVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace bp = boost::python;
using ov::bind::PythonBinding;
using ov::bind::ScriptPointerVector;
using vtest::python_check;
using vtest::ScriptFolder;

namespace {

// The virtual destructor makes the type polymorphic, which lets Boost.Python look up the dynamic
// class of a pointed-to object. Without it units[3] could not show up in a script as a Keeper.
struct Unit {
  explicit Unit(int id_) : id(id_) {}
  virtual ~Unit() = default;
  int id;
};

struct Keeper : Unit {
  using Unit::Unit;
};

class PointerVectorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<ScriptFolder>();
    // The binding is set up on the folder's files, so the folder is made first and, in the
    // teardown, deleted last.
    binding = std::make_unique<PythonBinding>();
    binding->setup(folder->working_folder(), ScriptFolder::scripts_folder());
    // Boost.Python keeps its class registry for the whole process, while a suite can be set up
    // again in the same process, as with a repeated run. The flag keeps the classes from being
    // registered twice.
    static bool registered = false;
    if (!registered) {
      registered = true;
      // PyModule_New returns a new reference. The handle takes it over and throws if it is null.
      bp::object module(bp::handle<>(PyModule_New("unit_test")));
      // While this object lives, new classes become attributes of unit_test, so it must come
      // before the class_ lines.
      bp::scope in_module(module);
      bp::class_<Unit, boost::noncopyable>("Unit", bp::no_init).def_readwrite("id", &Unit::id);
      // Naming Unit as the base gives Keeper the id property and lets a Keeper pass wherever a
      // Unit is wanted.
      bp::class_<Keeper, bp::bases<Unit>, boost::noncopyable>("Keeper", bp::no_init);
      ScriptPointerVector<Unit>::expose("UnitVector");
      // The entry in sys.modules is what makes "import unit_test" work, as there is no file of
      // that name to find.
      bp::import("sys").attr("modules")["unit_test"] = module;
    }
  }
  static void TearDownTestSuite() {
    binding.reset();
    folder.reset();
  }

  // The list holds the ids 1, 2, none and 12. The null at index 2 is deliberate: it has to read as
  // None. GoogleTest builds a new fixture for each test, so edits made by one test do not reach
  // the next.
  PointerVectorTest()
      : first_(1), second_(2), keeper_(12), units_{&first_, &second_, nullptr, &keeper_} {}

  // Runs the code with `units` bound to this fixture's list (a reference)
  // and `first` and `keeper` to script references of those units.
  bool check(const std::string& code) {
    // Works on a copy, so the names added here stay out of the binding's own namespace. Changes to
    // units_ do last from one check to the next within a test, because the scope holds only a
    // reference to it.
    bp::dict scope = bp::extract<bp::dict>(binding->get_namespace())().copy();
    scope["units"] = bp::object(bp::ptr(&units_));
    scope["first"] = bp::object(bp::ptr(&first_));
    // The cast hands the Keeper over as a Unit pointer, the same static type the list's elements
    // have, so its class must be found from the object itself.
    scope["keeper"] = bp::object(bp::ptr(static_cast<Unit*>(&keeper_)));
    bp::exec("import unit_test", scope, scope);
    return python_check(scope, code);
  }

  static std::unique_ptr<ScriptFolder> folder;
  static std::unique_ptr<PythonBinding> binding;
  Unit first_;
  Unit second_;
  Keeper keeper_;
  std::vector<Unit*> units_;
};
std::unique_ptr<ScriptFolder> PointerVectorTest::folder;
std::unique_ptr<PythonBinding> PointerVectorTest::binding;

TEST_F(PointerVectorTest, ReadsTheGamesObjects) {
  EXPECT_TRUE(check("result = len(unit_test.UnitVector()) == 0 and len(units) == 4"));
  EXPECT_TRUE(check("result = units[0].id == 1 and units[-1].id == 12 and units[2] is None"));
  EXPECT_TRUE(
      check("result = type(units[3]) is unit_test.Keeper and isinstance(units[0], unit_test.Unit)"))
      << "elements show their own class";
  // The snippet sets result only because python_check reads that name after each run.
  EXPECT_TRUE(check("units[1].id = 20\nresult = True"));
  EXPECT_EQ(second_.id, 20) << "an element is the game's object, not a copy";
  // The slice 1:4:2 takes the indexes 1 and 3, hence the ids 20 (set just above) and 12. The list
  // itself keeps its four elements.
  EXPECT_TRUE(check(
      "part = units[1:4:2]\nresult = len(part) == 2 and part[0].id == 20 and part[1].id == 12 "
      "and len(units) == 4"));
  // A value of a foreign type such as 5 is simply not contained; it must not raise.
  EXPECT_TRUE(
      check("result = first in units and keeper in units and None in units "
            "and 5 not in units and unit_test.UnitVector().__contains__(first) is False"));
}

TEST_F(PointerVectorTest, IteratesOverReferences) {
  EXPECT_TRUE(
      check("ids = [u.id if u else None for u in units]\nresult = ids == [1, 2, None, 12]"));
  // The loop runs over the four elements present at its start and appends one each time, giving 8.
  // Iteration that followed the growing list would never end.
  EXPECT_TRUE(check("for u in units:\n    units.append(first)\nresult = len(units) == 8"))
      << "changing the list inside the loop is harmless";
  EXPECT_EQ(units_.size(), 8u);
}

TEST_F(PointerVectorTest, ChangesTheListItRefersTo) {
  ASSERT_TRUE(
      check("units[2] = keeper\nunits.append(None)\nunits.extend([first, None])\n"
            "del units[0]\nresult = len(units) == 6"));
  // From [first, second, null, keeper], the assignment puts keeper at index 2, the append and the
  // extend bring the length to 7, and the deletion of index 0 leaves these six.
  EXPECT_EQ(units_, (std::vector<Unit*>{&second_, &keeper_, &keeper_, nullptr, &first_, nullptr}));
  ASSERT_TRUE(check("del units[::2]\nunits[-1] = None\nresult = len(units) == 3"));
  // The step of 2 removes the indexes 0, 2 and 4 (second, keeper, first) and leaves keeper and two
  // nulls. The assignment to the last place then writes None over a null.
  EXPECT_EQ(units_, (std::vector<Unit*>{&keeper_, nullptr, nullptr}));
}

TEST_F(PointerVectorTest, RefusesWrongElementsAndPositions) {
  struct tRefusal {
    const char* code;
    const char* error;
  };
  // Index 4 is one past the end and -5 one before the start. The extend case has a good element
  // ahead of the bad one, so it also shows that nothing is added before all elements are checked.
  for (const tRefusal& refusal :
       {tRefusal{"units[4]", "IndexError"}, tRefusal{"units[-5]", "IndexError"},
        tRefusal{"del units[9]", "IndexError"}, tRefusal{"units.append(3)", "TypeError"},
        tRefusal{"units[0] = 'x'", "TypeError"},
        tRefusal{"units.extend([first, 'x'])", "TypeError"},
        tRefusal{"units[0:1] = [first]", "TypeError"}}) {
    // Only the expected error type is caught. Another type leaves the snippet and python_check
    // reports it with its traceback, while no error at all gives result = False.
    EXPECT_TRUE(check(std::string("try:\n    ") + refusal.code + "\n    result = False\nexcept " +
                      refusal.error + ":\n    result = True"))
        << refusal.code;
  }
  EXPECT_EQ(units_, (std::vector<Unit*>{&first_, &second_, nullptr, &keeper_}))
      << "refusals change nothing";
}

}  // namespace
