/*
 * Checks how the registry numbers model and command classes and builds objects from those numbers.
 * Models and commands are counted separately, both from 888, in the order of registration, so
 * reordering the registrations changes the ids. The registry is one instance shared by the whole
 * process, which is why the fixture clears it before and after each test. Looking up something
 * unknown gives a neutral answer, while trying to create it raises.
 */
#include <gtest/gtest.h>

#include "MvcFixtures.h"
#include "qapf/ClassRegistry.h"

using namespace vtest;
using qapf::ClassRegistry;
using qapf::SmartPtr;

namespace {

class FirstModel : public TestModel {
 public:
  explicit FirstModel(qapf::Environment* env) : TestModel(env) {}
};
class SecondModel : public TestModel {
 public:
  explicit SecondModel(qapf::Environment* env) : TestModel(env) {}
  class StepCommand : public TestCommand {};
  class JumpCommand : public TestCommand {};
  // The fixture does not call this itself: registering SecondModel as a model brings its commands
  // in, StepCommand as 888 and JumpCommand as 889.
  static void register_commands(ClassRegistry& r) {
    r.register_command<StepCommand>(".?AVStepCommand@SecondModel@fw@@");
    r.register_command<JumpCommand>(".?AVJumpCommand@SecondModel@fw@@");
  }
};
class ThirdModel : public TestModel {
 public:
  explicit ThirdModel(qapf::Environment* env) : TestModel(env) {}
};

// Cannot be instantiated because of its pure virtual method. It must still compile as an argument
// to register_model.
class AbstractModel : public qapf::GameModel {
 public:
  explicit AbstractModel(qapf::Environment* env) : qapf::GameModel(env) {}
  virtual void must_implement() = 0;
};
// Has no constructor that takes the environment alone, so the registry has no way to build it from
// an id.
class NeedsArgumentModel : public qapf::GameModel {
 public:
  NeedsArgumentModel(qapf::Environment* env, int) : qapf::GameModel(env) {}
};

struct RegistryFixture : testing::Test {
  void SetUp() override {
    ClassRegistry& r = ClassRegistry::get_instance();
    r.clear();
    // The game's table, in its fixed order.
    r.register_model<FirstModel>(".?AVFirstModel@fw@@");
    r.register_model<SecondModel>(".?AVSecondModel@fw@@");
    r.register_model<ThirdModel>(".?AVThirdModel@fw@@");
  }
  void TearDown() override { ClassRegistry::get_instance().clear(); }
  ClassRegistry& r = ClassRegistry::get_instance();
};

TEST_F(RegistryFixture, TableOrderGivesTheIds) {
  struct Case {
    int id;
    const char* name;
  };
  const Case models[] = {
      {888, ".?AVFirstModel@fw@@"}, {889, ".?AVSecondModel@fw@@"}, {890, ".?AVThirdModel@fw@@"}};
  for (const Case& c : models) {
    EXPECT_EQ(r.get_model_class_id(c.name), c.id);
    EXPECT_EQ(r.get_model_class_name(c.id), c.name);
  }
  EXPECT_EQ(r.get_command_class_id(".?AVStepCommand@SecondModel@fw@@"), 888);
  EXPECT_EQ(r.get_command_class_id(".?AVJumpCommand@SecondModel@fw@@"), 889);
  EXPECT_EQ(r.get_command_class_name(889), ".?AVJumpCommand@SecondModel@fw@@");
  // An unknown name gives 0 and an unknown id gives an empty string; neither lookup raises.
  EXPECT_EQ(r.get_model_class_id("never registered"), 0);
  EXPECT_EQ(r.get_model_class_name(4711), "");
}

// The id 889 means SecondModel among models and JumpCommand among commands, so an id is only
// meaningful together with its table. A created model is already listed in the game and knows its
// class id.
TEST_F(RegistryFixture, CreatesByIdAndModelsKnowTheirClass) {
  SmartPtr<qapf::Game> game(new qapf::Game());
  SmartPtr<qapf::GenericModel> m = r.create_model(889, game.get());
  ASSERT_TRUE(m);
  EXPECT_NE(dynamic_cast<SecondModel*>(m.get()), nullptr);
  EXPECT_EQ(game->get_model(m->get_instance_id()), m.get());
  EXPECT_EQ(m->get_class_id(), 889);

  SmartPtr<qapf::GenericModelCommand> cmd = r.create_command(889);
  ASSERT_TRUE(cmd);
  EXPECT_NE(dynamic_cast<SecondModel::JumpCommand*>(cmd.get()), nullptr);
  // The first command is still held by cmd, so the new object cannot reuse its address and the
  // comparison is reliable.
  EXPECT_NE(r.create_command(889).get(), cmd.get());  // a fresh one every time
}

TEST_F(RegistryFixture, UnknownIdsRaiseClearErrors) {
  SmartPtr<qapf::Game> game(new qapf::Game());
  EXPECT_THROW(r.create_command(0), qapf::ClassRegistryException);
  // The lookup answers 0 for the unknown name, and 0 is refused on creation, so a failed lookup
  // cannot yield some other command.
  EXPECT_THROW(r.create_command(r.get_command_class_id("nope")), qapf::ClassRegistryException);
  EXPECT_THROW(r.create_model(999, game.get()), qapf::ClassRegistryException);
  EXPECT_THROW(r.create_model(888, nullptr), qapf::ClassRegistryException);
  EXPECT_TRUE(game->get_models().empty());
}

// Such classes still take up a number, so classes registered after them get the same ids as if
// these could be built.
TEST_F(RegistryFixture, ClassesThatCannotBeBuiltAloneAreNumberedButRefuseCreation) {
  EXPECT_EQ(r.register_model<AbstractModel>(".?AVAbstractModel@fw@@"), 891);
  EXPECT_EQ(r.register_model<NeedsArgumentModel>(".?AVNeedsArgumentModel@fw@@"), 892);
  SmartPtr<qapf::Game> game(new qapf::Game());
  EXPECT_THROW(r.create_model(891, game.get()), qapf::ClassRegistryException);
  EXPECT_THROW(r.create_model(892, game.get()), qapf::ClassRegistryException);
  EXPECT_TRUE(game->get_models().empty());
}

// A class registered twice gets a second id; its name then answers the later one.
TEST_F(RegistryFixture, RegisteringTwiceGivesASecondId) {
  // The three models of the fixture hold 888 to 890, so the repeat becomes 891. The old id keeps
  // its name, so ids handed out earlier stay valid.
  EXPECT_EQ(r.register_model<FirstModel>(".?AVFirstModel@fw@@"), 891);
  EXPECT_EQ(r.get_model_class_id(".?AVFirstModel@fw@@"), 891);
  EXPECT_EQ(r.get_model_class_name(888), ".?AVFirstModel@fw@@");
  EXPECT_EQ(r.register_command<SecondModel::StepCommand>(".?AVStepCommand@SecondModel@fw@@"), 890);
  EXPECT_EQ(r.get_command_class_id(".?AVStepCommand@SecondModel@fw@@"), 890);
}

}  // namespace
