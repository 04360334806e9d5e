/*
 * Drives the manager's per-frame step with a fake keyboard, mouse and pads whose state the tests
 * set by hand, and compares the events it sends with lines of text. A test fills the device tables
 * or pad fields, calls update(), then take(), which also empties the recorder, so an expectation
 * covers just what came since the previous take(). Comparing whole lists checks the order and the
 * absence of extra events too.
 */
#include <gtest/gtest.h>
#include "FakeDevices.h"
#include "Recorder.h"

using namespace qInput;
using namespace vtest;

namespace {
class InputManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(manager_.initialize());
    manager_.add_input_listener(&rec_);
    manager_.add_device_listener(&rec_);
  }
  // dead_zone is static, so a value changed by one test would alter the axis numbers the next one
  // expects.
  void TearDown() override { Gamepad::dead_zone = 0.2f; }

  // The recorder outlives the manager it listens to.
  Recorder rec_;
  FakeManager manager_;
};
}  // namespace

// Key 200 is set before key 30, yet 30 comes first: the order follows the code, with a press ahead
// of the release of the same key. The character was typed before both and still comes last, as 120
// for 'x'.
TEST_F(InputManagerTest, KeysInAscendingOrderCharactersLast) {
  ButtonTables& t = manager_.keyboard->tables();
  manager_.type(u'x', 45);
  t.pressed[200] = 1;
  t.pressed[30] = 1;
  t.released[30] = 1;
  t.held[57] = 1;  // held keys make no events
  manager_.update();
  EXPECT_EQ(rec_.take(), (Lines{"key+ 30", "key- 30", "key+ 200", "char 120 45"}));

  manager_.keyboard->ok = false;  // a keyboard that cannot read gives nothing
  manager_.update();
  EXPECT_TRUE(rec_.take().empty());
}

// An update without a listener leaves dx at 3. With a listener the next update sends buttons, then
// motion, then wheel, and resets the sums so that no motion is sent twice.
TEST_F(InputManagerTest, MouseMotionWaitsForAListener) {
  manager_.remove_input_listener(&rec_);
  manager_.mouse->move(3, -4, 120);
  manager_.update();
  EXPECT_EQ(manager_.mouse->get_dx(), 3);

  manager_.add_input_listener(&rec_);
  manager_.mouse->tables().pressed[0] = 1;
  manager_.mouse->tables().released[2] = 1;
  manager_.update();
  EXPECT_EQ(rec_.take(), (Lines{"mouse+ 0", "mouse- 2", "move 3 -4", "wheel 120"}));
  EXPECT_EQ(manager_.mouse->get_dx(), 0);
  EXPECT_EQ(manager_.mouse->get_wheel(), 0);
}

// With a dead zone of 0.2 the values become (0.3 - 0.2) / 0.8 = 0.125 and (0.4 - 0.2) / 0.8 =
// 0.25. The event applies the zone again as a plain cut: 0.125 is below 0.2 and turns into 0,
// while 0.25 passes unscaled. The pad has no real buttons and each axis adds two virtual ones, so
// the negative one of axis 2 is 0 + 2 * 2 = 4.
TEST_F(InputManagerTest, AxesEveryFrameWithDoubleDeadZone) {
  FakePad* pad = manager_.plug("a", 3, 0, 0);
  rec_.take();
  rec_.record_axes = true;
  pad->axis_values = {0.3f, 0.4f, -1.0f};
  manager_.update();
  // Axis 2 pushed fully down also presses its negative virtual button.
  EXPECT_EQ(rec_.take(), (Lines{"pad+ 4", "axis 0 0", "axis 1 0.25", "axis 2 -1"}));
  EXPECT_NEAR(pad->get_axis_value_with_dead_zone(0), 0.125f, 1e-6f);
  manager_.update();
  // Three axis lines and no button line: axes repeat every frame, but button 4 is still held.
  EXPECT_EQ(rec_.take().size(), 3u);
}

TEST_F(InputManagerTest, PadButtonsAndHats) {
  FakePad* pad = manager_.plug("a", 1, 2, 1);
  rec_.take();
  pad->down[1] = true;
  // With two real buttons, the negative side of axis 0 is button 2. The axis stays there, so the
  // last frame releases button 1 alone.
  pad->axis_values[0] = -0.9f;
  // 45 degrees is up and right at once, direction bits 6; an angle of -1 is a centred hat and
  // gives 0.
  pad->angles[0] = 45;
  manager_.update();
  EXPECT_EQ(rec_.take(), (Lines{"pad+ 1", "pad+ 2", "pov 0 6"}));
  manager_.update();  // nothing changed
  EXPECT_TRUE(rec_.take().empty());
  pad->down[1] = false;
  pad->angles[0] = -1;
  manager_.update();
  EXPECT_EQ(rec_.take(), (Lines{"pad- 1", "pov 0 0"}));
}

TEST_F(InputManagerTest, LostPadIsDroppedAndTheNextIsStillRead) {
  FakePad* a = manager_.plug("a", 0, 1, 0);
  FakePad* b = manager_.plug("b", 0, 1, 0);
  FakePad* c = manager_.plug("c", 0, 1, 0);
  EXPECT_EQ(rec_.take(), (Lines{"connected a", "connected b", "connected c"}));
  GamepadProxy kept = manager_.get_gamepad(1);
  b->attached = false;
  c->down[0] = true;
  manager_.update();
  EXPECT_EQ(rec_.take(), (Lines{"disconnected b", "pad+ 0"}));
  EXPECT_EQ(manager_.get_gamepad_count(), 2u);
  EXPECT_EQ(manager_.get_gamepad(1).get_gamepad(), c);
  // Exactly one read each: dropping b during the walk must neither skip c, which moves into b's
  // place, nor read a pad twice.
  EXPECT_EQ(c->updates, 1);
  EXPECT_EQ(a->updates, 1);
  // The proxy kept for the lost pad now answers with the empty pad.
  EXPECT_FALSE(kept.is_bound());
  EXPECT_EQ(kept.get_gamepad()->get_name(), "Dummy");
  EXPECT_EQ(kept.get_id(), GamepadId::for_device("b"));
}

TEST_F(InputManagerTest, ListenerRegistrationRules) {
  Recorder other;
  EXPECT_FALSE(manager_.add_input_listener(&rec_));
  EXPECT_FALSE(manager_.add_input_listener(nullptr));
  EXPECT_FALSE(manager_.remove_input_listener(&other));
  EXPECT_FALSE(manager_.add_device_listener(&rec_));
  EXPECT_FALSE(manager_.remove_device_listener(&other));
  manager_.keyboard->tables().pressed[1] = 1;
  manager_.update();
  EXPECT_EQ(rec_.take(), (Lines{"key+ 1"}));
  EXPECT_TRUE(manager_.remove_input_listener(&rec_));
  manager_.update();
  EXPECT_TRUE(rec_.take().empty());
}

// Listeners that register or remove themselves or others from inside a
// callback: nothing crashes, a removed listener hears nothing more, an added
// one hears the events that follow.
TEST_F(InputManagerTest, ListenersMayChangeTheListsDuringDispatch) {
  Recorder quitter("q:"), victim("v:"), late("l:");
  manager_.remove_input_listener(&rec_);
  manager_.add_input_listener(&quitter);
  manager_.add_input_listener(&rec_);
  manager_.add_input_listener(&victim);
  // Runs inside the delivery of key 2, before victim has its turn, so victim hears nothing while
  // late starts with key 3. Adding quitter again and removing it within the same callback must not
  // let it hear key 3 either.
  quitter.on_key = [&] {
    manager_.remove_input_listener(&quitter);
    manager_.remove_input_listener(&victim);
    manager_.add_input_listener(&late);
    manager_.add_input_listener(&quitter);  // back at the end
    manager_.remove_input_listener(&quitter);
  };
  manager_.keyboard->tables().pressed[2] = 1;
  manager_.keyboard->tables().pressed[3] = 1;
  manager_.update();
  EXPECT_EQ(quitter.take(), (Lines{"q:key+ 2"}));
  EXPECT_EQ(rec_.take(), (Lines{"key+ 2", "key+ 3"}));
  EXPECT_TRUE(victim.take().empty());
  EXPECT_EQ(late.take(), (Lines{"l:key+ 3"}));
  manager_.remove_input_listener(&late);
}

TEST_F(InputManagerTest, DeviceListenersMayTakeProxiesWhileAPadIsAnnounced) {
  std::vector<GamepadProxy> kept;
  Recorder keeper("k:");
  // The pad is already in the list when it is announced, so the last index gives the same pad as
  // p.
  keeper.on_connect = [&](const GamepadProxy& p) {
    kept.push_back(p);
    kept.push_back(manager_.get_gamepad(manager_.get_gamepad_count() - 1));
  };
  // Destroys proxies of the lost pad and of the other one while the announcement is still running.
  keeper.on_disconnect = [&](const GamepadProxy&) { kept.clear(); };
  manager_.add_device_listener(&keeper);
  FakePad* pad = manager_.plug("a");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].get_gamepad(), pad);
  EXPECT_EQ(kept[1].get_gamepad(), pad);
  manager_.plug("b");
  pad->attached = false;
  manager_.update();
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(rec_.take(), (Lines{"connected a", "connected b", "disconnected a"}));
  manager_.remove_device_listener(&keeper);
}

TEST_F(InputManagerTest, DeviceListenerRemovedDuringAnAnnouncementHearsNoMore) {
  Recorder first("1:"), second("2:"), third("3:");
  manager_.remove_device_listener(&rec_);
  for (Recorder* r : {&first, &second, &third}) manager_.add_device_listener(r);
  first.on_connect = [&](const GamepadProxy&) { manager_.remove_device_listener(&second); };
  second.on_disconnect = [&](const GamepadProxy&) { ADD_FAILURE() << "removed, still called"; };
  // first has already heard of the loss when third removes both, so no listener is left for pad c.
  third.on_disconnect = [&](const GamepadProxy&) {
    manager_.remove_device_listener(&first);
    manager_.remove_device_listener(&third);
  };
  FakePad* pad = manager_.plug("a");
  manager_.plug("b");
  pad->attached = false;
  manager_.update();
  manager_.plug("c");
  EXPECT_EQ(first.take(), (Lines{"1:connected a", "1:connected b", "1:disconnected a"}));
  EXPECT_TRUE(second.take().empty());
  EXPECT_EQ(third.take(), (Lines{"3:connected a", "3:connected b", "3:disconnected a"}));
}

TEST_F(InputManagerTest, AddingAPadTwiceAndForeignPads) {
  FakePad* pad = manager_.plug("a");
  EXPECT_FALSE(manager_.add_gamepad(pad));
  EXPECT_EQ(manager_.get_gamepad_count(), 1u);
  EXPECT_EQ(manager_.find_gamepad(GamepadId::for_device("a")), pad);
  EXPECT_EQ(manager_.find_gamepad(GamepadId::for_device("zz")), nullptr);

  GamepadProxy::DummyPad foreign(&manager_);
  EXPECT_THROW(manager_.check_gamepad_backend(&foreign), std::runtime_error);
}

// A lost pad of another back-end is a programming error: the manager has
// released it and let go of it, and the refusal leaves update.
TEST_F(InputManagerTest, LostForeignPadThrowsOutOfUpdate) {
  struct LostPad : GamepadProxy::DummyPad {
    using DummyPad::DummyPad;
    bool update() override { return false; }
    bool release() override {
      ++releases;
      return true;
    }
    int releases = 0;
  };
  LostPad foreign(&manager_);  // owned here, so nothing leaks when update throws
  // Adding does not check the back-end; the refusal comes when update drops the lost pad.
  ASSERT_TRUE(manager_.add_gamepad(&foreign));
  rec_.take();
  EXPECT_THROW(manager_.update(), std::runtime_error);
  EXPECT_EQ(foreign.releases, 1);
  EXPECT_EQ(manager_.get_gamepad_count(), 0u);
  EXPECT_TRUE(rec_.take().empty());  // not announced
}

TEST_F(InputManagerTest, ReleaseFreesEveryDevice) {
  FakePad* pad = manager_.plug("a");
  (void)pad;
  EXPECT_TRUE(manager_.release());
  EXPECT_EQ(manager_.get_keyboard(), nullptr);
  EXPECT_EQ(manager_.get_mouse(), nullptr);
  EXPECT_EQ(manager_.get_gamepad_count(), 0u);
  EXPECT_TRUE(manager_.release());  // a second release is harmless
  manager_.update();
}

TEST_F(InputManagerTest, ScanningFlagIsIdempotent) {
  manager_.scan_for_devices(true);
  // Two calls with true need a single false: it is a flag, not a count.
  manager_.scan_for_devices(true);
  EXPECT_TRUE(manager_.is_scanning());
  manager_.scan_for_devices(false);
  EXPECT_FALSE(manager_.is_scanning());
}
