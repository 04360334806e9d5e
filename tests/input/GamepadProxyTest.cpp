/*
 * Checks that a GamepadProxy stays usable whatever happens to its pad or manager. The tests take
 * proxies from a FakeManager, then lose a pad by clearing attached and calling update, or end the
 * manager, and look at what the proxy answers. A proxy without a pad hands out an empty pad named
 * "Dummy" but keeps its id, which later decides whether a returning pad may be bound. Proxies
 * follow the manager as registered device listeners, so copying, assigning and destroying them
 * must keep that registration right.
 */
#include <gtest/gtest.h>
#include <memory>
#include "FakeDevices.h"
#include "Recorder.h"

using namespace qInput;
using namespace vtest;

TEST(GamepadProxy, UnboundProxyAnswersWithTheEmptyPad) {
  FakeManager manager;
  manager.initialize();
  const GamepadProxy proxy = manager.get_gamepad(0);
  EXPECT_FALSE(proxy.is_bound());
  Gamepad* pad = proxy.get_gamepad();
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->get_name(), "Dummy");
  EXPECT_EQ(pad->get_id().str(), "dummy");
  EXPECT_EQ(pad->get_button_count(), 0);
  EXPECT_EQ(pad->get_axis_count(), 0);
  EXPECT_EQ(pad->get_pov_count(), 0);
  EXPECT_EQ(pad->get_axis_value(0), 0.0f);
  EXPECT_EQ(pad->get_pov_angle(0), -1);
  EXPECT_FALSE(pad->has_pov_changed(0));
  EXPECT_EQ(pad->get_axis_negative_button(0), -1);
  EXPECT_EQ(pad->get_axis_positive_button(0), -1);
  EXPECT_FALSE(pad->is_button_held(0));
  // The tables hold 32 entries although the button count is 0, so one must not be used as the size
  // of the other.
  EXPECT_EQ(pad->get_tables().size(), 32u);
  ASSERT_NE(pad->get_pov(0), nullptr);
  EXPECT_EQ(pad->get_pov(0)->pad, pad);
  EXPECT_EQ(pad->get_pov(0)->directions, 0);
  EXPECT_EQ(GamepadProxy().get_id().str(), "dummy");
  EXPECT_EQ(GamepadProxy().get_manager(), nullptr);
  EXPECT_EQ(GamepadProxy().get_gamepad()->get_manager(), nullptr);
}

TEST(GamepadProxy, ProxiesRegisterWhileTheyLive) {
  FakeManager manager;
  manager.initialize();
  FakePad* pad = manager.plug("a");
  {
    GamepadProxy p = manager.get_gamepad(0);
    GamepadProxy copy(p);
    GamepadProxy assigned;
    assigned = copy;
    EXPECT_EQ(assigned.get_manager(), &manager);
    // Registered: adding again is refused.
    EXPECT_FALSE(manager.add_device_listener(&p));
    EXPECT_FALSE(manager.add_device_listener(&copy));
    EXPECT_FALSE(manager.add_device_listener(&assigned));
    // The next update of the pad fails, the manager announces the loss, and the three registered
    // proxies let go of it.
    pad->attached = false;
    manager.update();
    EXPECT_FALSE(p.is_bound());
    EXPECT_FALSE(copy.is_bound());
    EXPECT_FALSE(assigned.is_bound());
  }
  // A proxy in a scope registers and unregisters with it; announcing a pad
  // afterwards reaches no dead proxy.
  manager.plug("c");
  {
    GamepadProxy scoped = manager.get_gamepad(0);
    ASSERT_TRUE(scoped.is_bound());
    // Removal succeeds only for a registered listener. Adding the proxy back restores the state
    // its destructor expects.
    EXPECT_TRUE(manager.remove_device_listener(&scoped));
    EXPECT_TRUE(manager.add_device_listener(&scoped));
  }
  Recorder rec;
  manager.add_device_listener(&rec);
  manager.plug("b");
  EXPECT_EQ(rec.take(), (Lines{"connected b"}));
}

TEST(GamepadProxy, RebindTakesOnlyThePadWithTheSameId) {
  FakeManager manager;
  manager.initialize();
  FakePad* first = manager.plug("a");
  GamepadProxy proxy = manager.get_gamepad(0);
  first->attached = false;
  manager.update();
  ASSERT_FALSE(proxy.is_bound());

  FakePad* stranger = manager.plug("b");
  // The proxy still remembers id "a", so pad "b" is refused. The new pad "a" is a different object
  // but has the same id and is accepted.
  proxy.rebind(stranger);
  EXPECT_FALSE(proxy.is_bound());
  FakePad* back = manager.plug("a");
  proxy.rebind(back);
  EXPECT_EQ(proxy.get_gamepad(), back);
  // Losing some other pad must not unbind this one; unbind compares the pad before letting go.
  proxy.unbind(stranger);
  EXPECT_EQ(proxy.get_gamepad(), back);
  proxy.unbind(back);
  EXPECT_FALSE(proxy.is_bound());
}

TEST(GamepadProxy, ReleaseAndManagerEndLeaveNoDanglingPad) {
  // Held by pointer so that the manager can be destroyed while the proxy is still alive.
  auto manager = std::make_unique<FakeManager>();
  manager->initialize();
  manager->plug("a");
  GamepadProxy proxy = manager->get_gamepad(0);
  ASSERT_TRUE(proxy.is_bound());
  manager->release();
  EXPECT_FALSE(proxy.is_bound());
  EXPECT_EQ(proxy.get_gamepad()->get_name(), "Dummy");
  EXPECT_EQ(proxy.get_manager(), manager.get());
  // The empty pad has the proxy's manager, where a device map registers.
  EXPECT_EQ(proxy.get_gamepad()->get_manager(), manager.get());

  manager.reset();
  EXPECT_EQ(proxy.get_manager(), nullptr);
  EXPECT_EQ(proxy.get_gamepad()->get_manager(), nullptr);
  // The id survives both the pad and the manager.
  EXPECT_EQ(proxy.get_id(), GamepadId::for_device("a"));
}

// The empty pad follows the proxy's manager through copies and assignment.
TEST(GamepadProxy, EmptyPadFollowsTheProxysManager) {
  FakeManager first, second;
  first.initialize();
  second.initialize();
  first.plug("a");
  second.plug("b");
  GamepadProxy proxy = first.get_gamepad(0);
  // Release drops the pad but the manager object lives on, so the empty pad still points to it.
  first.release();
  ASSERT_EQ(proxy.get_gamepad()->get_manager(), &first);

  GamepadProxy other = second.get_gamepad(0);
  second.release();
  proxy = other;
  EXPECT_EQ(proxy.get_manager(), &second);
  EXPECT_EQ(proxy.get_gamepad()->get_manager(), &second);
  // Adding succeeds only if the assignment unregistered the proxy from first. The removal that
  // follows undoes the probe, so first does not keep a pointer to the proxy.
  EXPECT_TRUE(first.add_device_listener(&proxy));  // no longer first's listener
  EXPECT_TRUE(first.remove_device_listener(&proxy));

  proxy = GamepadProxy();
  EXPECT_EQ(proxy.get_manager(), nullptr);
  EXPECT_EQ(proxy.get_gamepad()->get_manager(), nullptr);
  EXPECT_TRUE(second.add_device_listener(&proxy));
  EXPECT_TRUE(second.remove_device_listener(&proxy));
}

// Proxies taken while a pad is announced as lost must not keep the pad: it
// is deleted right after the announcement.
TEST(GamepadProxy, ProxiesTakenWhileAPadLeavesNeverKeepIt) {
  FakeManager manager;
  manager.initialize();
  FakePad* pad = manager.plug("a");
  manager.plug("b");
  GamepadProxy earlier = manager.get_gamepad(0);
  // Filled inside the callback but checked after it, once the pad is gone.
  std::unique_ptr<GamepadProxy> copied, from_pad, copy_of_copy;
  GamepadProxy assigned;
  GamepadProxy other = manager.get_gamepad(1);
  Recorder keeper;
  keeper.on_disconnect = [&](const GamepadProxy& p) {
    EXPECT_EQ(p.get_gamepad(), pad) << "the announcement still shows the leaving pad";
    copied = std::make_unique<GamepadProxy>(p);
    assigned = p;
    copy_of_copy = std::make_unique<GamepadProxy>(*copied);
    // Built from the raw pad pointer, a path that does not go through an existing proxy.
    from_pad = std::make_unique<GamepadProxy>(p.get_gamepad());
    EXPECT_FALSE(copied->is_bound()) << "a copy of a leaving pad's proxy reads as disconnected";
    EXPECT_FALSE(assigned.is_bound());
    EXPECT_EQ(copied->get_gamepad()->get_name(), "Dummy");
  };
  manager.add_device_listener(&keeper);
  pad->attached = false;
  manager.update();
  // Covers a proxy bound before the loss and four made or assigned during the announcement. They
  // end up unbound alike, with id and manager kept.
  for (GamepadProxy* p : {&earlier, copied.get(), &assigned, copy_of_copy.get(), from_pad.get()}) {
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->is_bound());
    EXPECT_EQ(p->get_gamepad()->get_name(), "Dummy");
    EXPECT_EQ(p->get_gamepad()->get_button_count(), 0);
    EXPECT_EQ(p->get_id(), GamepadId::for_device("a"));
    EXPECT_EQ(p->get_manager(), &manager);
  }
  EXPECT_TRUE(other.is_bound()) << "the other pad stays";
  // The pad coming back can be bound again by id.
  FakePad* back = manager.plug("a");
  copied->rebind(back);
  EXPECT_EQ(copied->get_gamepad(), back);
  // The recorder is declared after the manager and so is destroyed before it. Unregistering keeps
  // the manager from calling a dead listener when it shuts down.
  manager.remove_device_listener(&keeper);
}
