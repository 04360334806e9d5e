/*
 * Exercises how a game holds models, views and controllers, and what becomes of the links between
 * them when one side leaves or the game dies. Models are created through the game or added to it,
 * attached view spaces make views for them, and controllers are listed by both their model and the
 * game. The fixtures note updates, notifications and destructor runs in a journal, which tests
 * clear just before the action they check. The last tests cover the listener registrar, which has
 * to cope with listeners being removed while it walks over them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AllocationCounter.h"
#include "MvcFixtures.h"
#include "qapf/Fault.h"
#include "qapf/GenericListenerRegistrar.h"
#include "qapf/ViewFactory.h"

using namespace vtest;
using qapf::SmartPtr;

namespace {

// The journal is declared before the game, so it is destroyed after it and models that die with
// the game can still write to it.
struct GameFixture : testing::Test {
  Journal journal;
  SmartPtr<qapf::Game> game{new qapf::Game()};
  SmartPtr<TestModel> add(const std::string& name) {
    return game->create_model<TestModel>(&journal, name);
  }
};

// A detached model keeps the id it had, but the game no longer finds it under that id. The next
// model gets 2, so an old id cannot come to mean a different model.
TEST_F(GameFixture, InstanceIdsCountUpAndAreNeverReused) {
  auto a = add("a");
  auto b = add("b");
  EXPECT_EQ(a->get_instance_id(), 0);
  EXPECT_EQ(b->get_instance_id(), 1);
  a->detach();
  EXPECT_TRUE(a->is_detached());
  EXPECT_EQ(a->get_instance_id(), 0);
  EXPECT_EQ(game->get_model(0), nullptr);
  auto c = add("c");
  EXPECT_EQ(c->get_instance_id(), 2);
  EXPECT_EQ(game->get_model(2), c.get());
}

TEST_F(GameFixture, UpdatesRunInInsertionOrderNotAddressOrder) {
  // Construct first, add in reverse: address order and insertion order differ.
  std::vector<TestModel*> raw;
  // Constructing a model with the game does not list it there; only add_model does.
  for (const char* n : {"a", "b", "c", "d"}) raw.push_back(new TestModel(game.get(), &journal, n));
  std::vector<TestModel*> order = raw;
  std::reverse(order.begin(), order.end());
  // Reversing gives d, c, b, a, and the swap makes it d, b, c, a. This matches neither the order
  // of construction nor its reverse, so sorting by address is unlikely to pass.
  std::swap(order[1], order[2]);
  for (TestModel* m : order) game->add_model(m);
  journal.lines.clear();
  game->update(1.0f / 30);
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"update d", "update b", "update c", "update a"}));
}

TEST_F(GameFixture, ModelsMayDetachOrBeAddedDuringAStep) {
  auto a = add("a");
  auto b = add("b");
  TestModel* b_raw = b.get();
  // Uses the raw pointer because the smart pointer b is emptied before the step runs. The model
  // detached here is not updated in this step, and the one added here has its first update in the
  // next.
  a->on_update = [&](TestModel*) {
    b_raw->detach();
    add("late");
  };
  b.reset();  // only the game holds b now
  journal.lines.clear();
  game->update(0.1f);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"update a", "~b"}));
  journal.lines.clear();
  // The hook must go before the next step: b has been destroyed, and running the hook again would
  // detach it through a dangling pointer.
  a->on_update = nullptr;
  game->update(0.1f);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"update a", "update late"}));
}

TEST_F(GameFixture, ViewSpaceCreatesAndDestroysViews) {
  auto a = add("a");
  auto b = add("b");
  auto c = add("c");
  SmartPtr<TestViewSpace> space(new TestViewSpace(&journal));
  journal.lines.clear();
  game->attach_view_space(space.get());
  EXPECT_EQ(game->get_views().size(), 3u);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"create a", "create b", "create c"}));
  EXPECT_NE(space->find_view(b.get()), nullptr);

  auto d = add("d");  // a model added later gets its view at once
  EXPECT_EQ(game->get_views().size(), 4u);

  journal.lines.clear();
  game->update_views(0.5f);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"view update a", "view update b",
                                                     "view update c", "view update d"}));
  journal.lines.clear();
  EXPECT_TRUE(game->detach_view_space(space.get()));
  EXPECT_TRUE(game->get_views().empty());
  EXPECT_EQ(journal.lines.front(), "destroy a");
  EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "~view c"), 1);
  // The return value tells whether the space was attached, so a second detach gives false and
  // changes nothing.
  EXPECT_FALSE(game->detach_view_space(space.get()));
  EXPECT_TRUE(a->get_views().empty());
}

TEST_F(GameFixture, NotifyReachesViewsInRegistrationOrder) {
  auto a = add("a");
  SmartPtr<TestViewSpace> s1(new TestViewSpace(&journal));
  game->attach_view_space(s1.get());
  // Constructing a view on a model is enough to register it there; no add call is made. It comes
  // after the view made by the space, so it is notified second.
  SmartPtr<qapf::GenericView> extra(
      new TestView(SmartPtr<qapf::GenericModel>(a.get()), &journal, "x"));
  journal.lines.clear();
  tPing ping;
  ping.value = 7;
  a->notify_views(&ping);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"notify a 7", "notify x 7"}));
  game->detach_view_space(s1.get());
  // Dropping the last holder ends the view, since the model's list does not keep it alive.
  extra.reset();
  journal.lines.clear();
  a->notify_views(&ping);  // no views: nothing
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(GameFixture, RemovingAModelDropsItsViewsAndControllers) {
  auto a = add("a");
  SmartPtr<TestViewSpace> space(new TestViewSpace(&journal));
  game->attach_view_space(space.get());
  SmartPtr<TestController> c(new TestController());
  a->add_controller(c, false);
  EXPECT_EQ(game->get_controllers().size(), 1u);
  EXPECT_EQ(c->get_model(), a.get());
  // One call clears the links on both sides: the game's lists of views and controllers as well as
  // the model's own list of controllers.
  a->detach();
  EXPECT_TRUE(game->get_controllers().empty());
  EXPECT_TRUE(game->get_views().empty());
  EXPECT_TRUE(a->get_controllers().empty());
  // Needed before the test ends, because a game that dies with a view space still attached reports
  // a fault.
  game->detach_view_space(space.get());
}

TEST_F(GameFixture, GameDiesWithViewSpaceLeftOverReportsAndCleansUp) {
  std::vector<std::string> faults;
  // The handler is global and refers to the local vector, so the old one is put back before the
  // first assertion that could leave the test early.
  auto old = qapf::set_fault_handler([&](const std::exception& e) { faults.push_back(e.what()); });
  {
    SmartPtr<TestViewSpace> space(new TestViewSpace(&journal));
    add("a");
    game->attach_view_space(space.get());
    // The space is still alive at this point. The game reports the problem through the fault
    // handler instead of throwing, and goes on to destroy its model and view.
    game.reset();  // last holder: the game dies here
  }
  qapf::set_fault_handler(old);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "Environment got view spaces left over - these should have been detached!");
  EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "~view a"), journal.lines.end());
  EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "~a"), journal.lines.end());
}

TEST_F(GameFixture, ModelOutlivingItsGameLosesTheEnvironment) {
  auto a = add("a");
  game.reset();
  EXPECT_TRUE(a->is_detached());
  EXPECT_EQ(a->get_environment(), nullptr);
}

// Detached models and views held past their game must not keep naming it.
TEST_F(GameFixture, EverythingOutlivingItsGameLosesTheEnvironment) {
  auto listed = add("listed");
  auto detached = add("detached");
  detached->detach();
  // Covers a model that the game once knew but that no longer exists when the game dies; clearing
  // the environment of the others must not touch it.
  auto gone = add("gone");  // detached and dead before the game dies
  gone->detach();
  gone.reset();
  SmartPtr<TestViewSpace> space(new TestViewSpace(&journal));
  game->attach_view_space(space.get());
  // The extra holder keeps the view alive after its space is detached. The view is then in no list
  // of the game, yet it must still lose its environment when the game dies.
  SmartPtr<qapf::GenericView> view(space->find_view(listed.get()));
  game->detach_view_space(space.get());  // the view lives on in our hands
  ASSERT_EQ(detached->get_environment(), game.get()) << "named while the game lives";
  ASSERT_EQ(view->get_environment(), game.get());

  game.reset();
  EXPECT_EQ(listed->get_environment(), nullptr);
  EXPECT_EQ(detached->get_environment(), nullptr);
  EXPECT_EQ(detached->get_specialized_environment(), nullptr);
  EXPECT_EQ(view->get_environment(), nullptr);
  EXPECT_EQ(static_cast<TestView*>(view.get())->get_specialized_environment(), nullptr);
}

TEST_F(GameFixture, AttachingAViewSpaceTwiceIsHarmless) {
  auto a = add("a");
  auto b = add("b");
  SmartPtr<TestViewSpace> space(new TestViewSpace(&journal));
  game->attach_view_space(space.get());
  qapf::GenericView* first = space->find_view(a.get());
  journal.lines.clear();
  // The second attach must be recognised before any view is made; otherwise each model would get a
  // second view, or the first would be replaced and the pointer saved above would dangle.
  game->attach_view_space(space.get());
  EXPECT_TRUE(journal.lines.empty()) << "no view made or destroyed";
  EXPECT_EQ(space->find_view(a.get()), first);
  EXPECT_EQ(game->get_view_spaces().size(), 1u);
  EXPECT_EQ(game->get_views().size(), 2u);
  EXPECT_EQ(a->get_views().size(), 1u);
  game->update_views(0.5f);  // every listed view is alive
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"view update a", "view update b"}));
  EXPECT_TRUE(game->detach_view_space(space.get()));
  EXPECT_TRUE(game->get_views().empty());
  EXPECT_FALSE(game->detach_view_space(space.get()));
}

// A view that leaves (or makes others leave) while the model's views are
// notified or the game's views updated: every view still listed is called
// once, none is skipped, and none is called after it left.
TEST_F(GameFixture, ViewsLeavingDuringAWalkSkipNoOther) {
  struct tCase {
    const char* what;
    int actor;
    std::vector<int> leaving;
    std::vector<int> called;  // in the walk where the actor acts
  };
  // Take "an earlier one and itself": v2 removes v0 and v2 after both were called, and v3 must
  // still get its turn although two places before it have gone. With "everyone", v1 removes all
  // four, so v2 and v3 are not called.
  const tCase cases[] = {
      {"first leaves", 0, {0}, {0, 1, 2, 3}},
      {"middle one leaves", 1, {1}, {0, 1, 2, 3}},
      {"a later one is removed", 0, {2}, {0, 1, 3}},
      {"the last is removed", 2, {3}, {0, 1, 2}},
      {"an earlier one and itself", 2, {0, 2}, {0, 1, 2, 3}},
      {"everyone", 1, {3, 0, 1, 2}, {0, 1}},
  };
  auto a = add("a");
  for (const bool notify : {true, false}) {
    for (const tCase& c : cases) {
      const std::string kind = notify ? "notify " : "view update ";
      // These holders keep removed views alive, so leaving here means only being taken off a list,
      // not being destroyed.
      std::vector<SmartPtr<HookView>> views;
      for (int k = 0; k < 4; ++k) {
        views.emplace_back(
            new HookView(SmartPtr<qapf::GenericModel>(a.get()), &journal, "v" + std::to_string(k)));
        // The model already knows the view from its construction, but the game lists it only after
        // this call.
        if (!notify) game->add_view(views.back().get());
      }
      auto leave = [&](int k) {
        if (notify)
          a->remove_view(views[k].get());
        else
          game->remove_view(views[k].get());
      };
      bool acted = false;
      views[c.actor]->on_call = [&](HookView*) {
        // An actor that is still listed is called again in the second walk and must not act twice.
        if (acted) return;
        acted = true;
        for (int k : c.leaving) leave(k);
      };
      tPing ping;
      ping.value = 1;
      auto walk = [&] {
        journal.lines.clear();
        if (notify)
          a->notify_views(&ping);
        else
          game->update_views(0.5f);
        std::vector<std::string> calls;  // without the resource lines of leaving views
        for (const std::string& line : journal.lines)
          if (line.rfind(kind, 0) == 0) calls.push_back(line);
        return calls;
      };
      std::vector<std::string> expected;
      for (int k : c.called)
        expected.push_back(kind + "v" + std::to_string(k) + (notify ? " 1" : ""));
      EXPECT_EQ(walk(), expected) << kind << c.what;
      // The second walk has no one leaving, so it must reach exactly the views that were not
      // removed, in their old order.
      expected.clear();
      for (int k = 0; k < 4; ++k)
        if (std::find(c.leaving.begin(), c.leaving.end(), k) == c.leaving.end())
          expected.push_back(kind + "v" + std::to_string(k) + (notify ? " 1" : ""));
      EXPECT_EQ(walk(), expected) << kind << c.what << ", next walk";
      // Takes off the views that are still listed. For the ones that left earlier this is a
      // repeated removal, which has to be harmless.
      for (int k = 0; k < 4; ++k) leave(k);
      views.clear();
    }
  }
}

TEST_F(GameFixture, CreateModelPassesTheGameToGameOnlyConstructors) {
  auto m = game->create_model<GameOnlyModel>(42);
  EXPECT_EQ(m->value, 42);
  EXPECT_EQ(m->get_environment(), game.get());
  EXPECT_EQ(m->get_specialized_environment(), game.get());
  SmartPtr<qapf::Environment> plain(new qapf::Environment());
  // GameOnlyModel needs a game as its environment. A plain environment is not one, so creation
  // raises instead of passing on a wrong pointer.
  EXPECT_THROW(plain->create_model<GameOnlyModel>(1), qapf::EnvironmentException);
}

TEST_F(GameFixture, ParametersAreKept) {
  game->initialize({{"seed", "17"}, {"working_dir", "/tmp"}});
  EXPECT_EQ(game->get_parameter("seed"), "17");
  EXPECT_EQ(game->get_parameter("missing", "x"), "x");
}

TEST_F(GameFixture, ViewFactoryCreatesViewsByModelType) {
  // The factory is shared by the whole process and this creator captures the fixture, so it is
  // unregistered at the end; left in place, it would refer to a fixture that no longer exists.
  qapf::ViewFactory::get_instance().register_view<TestModel>(
      [this](SmartPtr<qapf::GenericModel> m) {
        return SmartPtr<qapf::GenericView>(new TestView(m, &journal, "factory"));
      });
  auto a = add("a");
  // The model existed before the factory was switched on and still gets its view, as with
  // attaching a view space.
  game->use_view_factory(true);
  game->use_view_factory(true);  // no second attach
  EXPECT_EQ(game->get_views().size(), 1u);
  game->create_model<GameOnlyModel>(1);  // no creator for this type
  EXPECT_EQ(game->get_views().size(), 1u);
  game->use_view_factory(false);
  EXPECT_TRUE(game->get_views().empty());
  qapf::ViewFactory::get_instance().unregister_view(typeid(TestModel));
}

TEST(Controller, SetModelMovesBetweenModels) {
  SmartPtr<qapf::Game> game(new qapf::Game());
  auto n = game->create_model<TestModel>(nullptr, "n");
  auto m = game->create_model<TestModel>(nullptr, "m");
  SmartPtr<TestController> c(new TestController());
  n->add_controller(c, false);
  n->add_controller(c, false);  // second call does nothing
  EXPECT_EQ(n->get_controllers().size(), 1u);
  // Moving takes the controller off n and puts it on m, while the game goes on listing it once.
  c->set_model(SmartPtr<qapf::GenericModel>(m.get()), false);
  EXPECT_TRUE(n->get_controllers().empty());
  EXPECT_EQ(m->get_controllers().size(), 1u);
  EXPECT_EQ(game->get_controllers().size(), 1u);
  EXPECT_EQ(c->get_model(), m.get());
  c->set_model(SmartPtr<qapf::GenericModel>(m.get()), false);  // unchanged
  EXPECT_EQ(m->get_controllers().size(), 1u);
  // Removal through the game also cuts the link to the model, in both directions.
  game->remove_controller(c.get());
  EXPECT_EQ(c->get_model(), nullptr);
  EXPECT_TRUE(m->get_controllers().empty());
  EXPECT_TRUE(game->get_controllers().empty());
}

TEST(Controller, UnheldControllerAndModelSurviveTheirCalls) {
  SmartPtr<qapf::Game> game(new qapf::Game());
  auto n = game->create_model<TestModel>(nullptr, "n");
  auto m = game->create_model<TestModel>(nullptr, "m");
  // Created with plain new and held by no smart pointer. If set_model let a temporary holder be
  // the last one, the controller would be deleted in the middle of its own call; m must end up
  // holding it.
  auto* c = new TestController(SmartPtr<qapf::GenericModel>(n.get()));  // holds n, unregistered
  c->set_model(SmartPtr<qapf::GenericModel>(m.get()), false);
  ASSERT_EQ(m->get_controllers().size(), 1u);  // alive, now held by m
  EXPECT_EQ(m->get_controllers()[0].get(), c);
  Journal j;
  auto* loose = new TestModel(game.get(), &j, "loose");  // never added, nobody holds it
  loose->detach();
  EXPECT_TRUE(j.lines.empty());
  EXPECT_TRUE(loose->is_detached());
  // The test deletes the model itself, which is correct only because detach did not; the empty
  // journal above shows that no destructor had run.
  delete loose;
}

TEST(View, NullModelGivesNoEnvironment) {
  SmartPtr<TestView> v(new TestView(nullptr, nullptr, "v"));
  EXPECT_EQ(v->get_environment(), nullptr);
  EXPECT_EQ(v->get_model(), nullptr);
}

TEST(ModelCommand, ExecutePassesTheSamePointer) {
  SmartPtr<qapf::Game> game(new qapf::Game());
  auto m = game->create_model<TestModel>(nullptr, "m");
  SmartPtr<TestCommand> cmd(new TestCommand());
  cmd->execute(m.get());
  EXPECT_EQ(cmd->received, m.get());
  auto other = game->create_model<GameOnlyModel>(3);
  // A command checks the class of the model it is given. The count stays at 1, so the command's
  // own code did not run for the other class.
  cmd->execute(other.get());  // wrong class: skipped, not cast
  EXPECT_EQ(cmd->calls, 1);
}

struct Listener {};
TEST(ListenerRegistrar, AddTwiceRaisesRemoveAbsentIsQuiet) {
  qapf::GenericListenerRegistrar<Listener> reg;
  Listener a, b;
  reg.add_listener(&a);
  try {
    reg.add_listener(&a);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "GenericListenerRegistrar: A listener is about to be added twice!");
  }
  reg.remove_listener(&b);
  reg.add_listener(&b);
  std::vector<Listener*> seen;
  // The callback for a removes b before its turn, so b must not be called although it was listed
  // when the walk began.
  reg.for_each_listener([&](Listener* l) {
    seen.push_back(l);
    reg.remove_listener(&b);  // removal during the walk
  });
  EXPECT_EQ(seen, (std::vector<Listener*>{&a}));
}

TEST(ListenerRegistrar, ListenerRemovedDuringAWalkIsNotCalledAgain) {
  struct tCase {
    int actor;
    std::vector<int> removed;
    std::vector<int> called;
  };
  // In the third case the listener at index 2 removes 0, 2 and 3. The first two have already had
  // their call, so only 3 misses out and the result is 0, 1, 2.
  const tCase cases[] = {{0, {2}, {0, 1, 3}},
                         {1, {1}, {0, 1, 2, 3}},
                         {2, {0, 2, 3}, {0, 1, 2}},
                         {3, {3}, {0, 1, 2, 3}}};
  for (const tCase& c : cases) {
    qapf::GenericListenerRegistrar<Listener> reg;
    Listener listeners[4];
    for (Listener& l : listeners) reg.add_listener(&l);
    std::vector<int> called;
    reg.for_each_listener([&](Listener* l) {
      // All listeners sit in one array, so the pointer difference gives the index.
      const int k = static_cast<int>(l - listeners);
      called.push_back(k);
      if (k == c.actor)
        for (int r : c.removed) reg.remove_listener(&listeners[r]);
    });
    EXPECT_EQ(called, c.called) << "actor " << c.actor;
  }
}

// A walk over a list of the usual size allocates nothing; a long list is
// walked (over a copy) all the same, removals included.
TEST(ListenerRegistrar, WalksAllocateNothingAndLongListsWalkToo) {
  qapf::GenericListenerRegistrar<Listener> reg;
  // Sized once and not changed afterwards, because the registrar is given the addresses of the
  // elements. Eight more than LOCAL_WALK makes the full list too long for the walk that allocates
  // nothing.
  std::vector<Listener> listeners(qapf::GenericListenerRegistrar<Listener>::LOCAL_WALK + 8);
  for (std::size_t i = 0; i < 4; ++i) reg.add_listener(&listeners[i]);
  int called = 0;
  EXPECT_EQ(vtest::allocations_in([&] { reg.for_each_listener([&](Listener*) { ++called; }); }), 0);
  EXPECT_EQ(called, 4);
  for (std::size_t i = 4; i < listeners.size(); ++i) reg.add_listener(&listeners[i]);
  called = 0;
  reg.for_each_listener([&](Listener* l) {
    ++called;
    if (l == &listeners[0]) reg.remove_listener(&listeners.back());
  });
  // The first listener removes the last one long before its turn, so exactly one call is missing;
  // the walk over a copy must notice removals as well.
  EXPECT_EQ(called, static_cast<int>(listeners.size()) - 1);
}

}  // namespace
