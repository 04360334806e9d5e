/*
 * Runs the SDL manager against virtual pads that the tests plug, unplug and move, and checks the
 * announcements, identities and layout of the pads. start() initializes the manager and turns
 * scanning on; after that a test changes a pad, and frame() updates, drains the events and returns
 * what was recorded. Pads are looked up anew through pad() because the manager's list changes with
 * each loss and return, while the id ties a returning pad to its earlier self.
 */
#include <gtest/gtest.h>
#include <memory>
#include "Recorder.h"
#include "SdlTestSupport.h"
#include "qInput/SdlInputManager.h"

using namespace qInput;
using namespace vtest;

namespace {
class SdlPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drain_events();
    // The tests count pads: a real one plugged into this machine would
    // be counted too.
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real pad is attached";
    // A skip leaves SetUp before this point, but TearDown still runs and then removes listeners
    // that were not added.
    manager_.add_input_listener(&rec_);
    manager_.add_device_listener(&rec_);
  }
  void TearDown() override {
    manager_.remove_input_listener(&rec_);
    manager_.remove_device_listener(&rec_);
    manager_.release();
    // Static like the dead zone; PlainJoystickKeepsSdlOrder raises it.
    Gamepad::axis_button_threshold = 0.5f;
    drain_events();
  }
  // Not part of SetUp, because some tests attach a pad before initialize() or need scanning to
  // stay off.
  void start() {
    ASSERT_TRUE(manager_.initialize());
    manager_.scan_for_devices(true);
  }
  Lines frame() {
    manager_.update();
    drain_events();
    return rec_.take();
  }
  // The i-th connected pad; fails the test rather than hand out a
  // temporary proxy's empty pad.
  Gamepad* pad(unsigned i) {
    const auto& pads = manager_.get_gamepads();
    EXPECT_LT(i, pads.size());
    return i < pads.size() ? pads[i] : &missing_;
  }

  GamepadProxy::DummyPad missing_{nullptr};

  // The recorder outlives the manager it listens to.
  Recorder rec_;
  SdlInputManager manager_;
};

// The id text of a connected pad without its NUL.
std::string id_of(Gamepad* pad) {
  return pad->get_id().get_printable();
}
}  // namespace

TEST_F(SdlPadTest, PadsAttachedBeforeStartAreConnectedAtOnce) {
  VirtualPad a;
  start();
  EXPECT_EQ(manager_.get_gamepad_count(), 1u);
  // There was no frame() so far: start() alone has to connect the pad.
  const Lines lines = rec_.take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "connected " + id_of(pad(0)));
  EXPECT_EQ(pad(0)->get_name(), "Test Pad");
  EXPECT_TRUE(manager_.check_gamepad_backend(pad(0)));
  EXPECT_EQ(manager_.find_gamepad(pad(0)->get_id()), pad(0));
  EXPECT_EQ(pad(0)->get_id().str().back(), '\0');
}

TEST_F(SdlPadTest, PlugUnplugAndReplugKeepTheIdentity) {
  start();
  auto a = std::make_unique<VirtualPad>();
  const Lines plugged = frame();
  ASSERT_EQ(plugged.size(), 1u);
  ASSERT_EQ(manager_.get_gamepad_count(), 1u);
  const GamepadId id = pad(0)->get_id();
  EXPECT_EQ(plugged[0], "connected " + id.get_printable());

  GamepadProxy kept = manager_.get_gamepad(0);
  a->unplug();
  EXPECT_EQ(frame(), (Lines{"disconnected " + id.get_printable()}));
  EXPECT_EQ(manager_.get_gamepad_count(), 0u);
  EXPECT_FALSE(kept.is_bound());
  EXPECT_EQ(kept.get_gamepad()->get_name(), "Dummy");
  EXPECT_EQ(kept.get_gamepad()->get_button_count(), 0);

  a->plug();
  EXPECT_EQ(frame(), (Lines{"connected " + id.get_printable()}));
  EXPECT_EQ(pad(0)->get_id(), id);
  // The kept proxy does not rebind by itself; its owner rebinds on request.
  EXPECT_FALSE(kept.is_bound());
  kept.rebind(manager_.find_gamepad(id));
  EXPECT_EQ(kept.get_gamepad(), pad(0));
}

TEST_F(SdlPadTest, ReplugBetweenTwoFramesIsAnnouncedGoneThenBack) {
  start();
  VirtualPad a;
  frame();
  const std::string id = id_of(pad(0));
  a.unplug();
  a.plug();
  // The pad count is 1 before and after, so the pair of lines is what shows that the pad was gone
  // in between.
  EXPECT_EQ(frame(), (Lines{"disconnected " + id, "connected " + id}));
  EXPECT_EQ(manager_.get_gamepad_count(), 1u);
}

TEST_F(SdlPadTest, IdenticalPadsHaveDifferentIdentities) {
  start();
  VirtualPad a, b;
  frame();
  ASSERT_EQ(manager_.get_gamepad_count(), 2u);
  const GamepadId first = pad(0)->get_id(), second = pad(1)->get_id();
  EXPECT_NE(first, second);
  // Equal devices would share an id, so the second one gets a suffix.
  EXPECT_EQ(second.get_printable(), first.get_printable() + "#2");

  // The second one comes back as the second one.
  b.unplug();
  frame();
  // The first pad is still attached, so the number 2 is free again and is reused, not followed by
  // a 3.
  b.plug();
  EXPECT_EQ(frame(), (Lines{"connected " + second.get_printable()}));
  EXPECT_EQ(pad(1)->get_id(), second);
}

TEST_F(SdlPadTest, NewPadsWaitWhileScanningIsOff) {
  // start() is not used here, since it would turn scanning on.
  ASSERT_TRUE(manager_.initialize());
  VirtualPad a;
  EXPECT_EQ(frame(), Lines{});
  manager_.scan_for_devices(true);
  // The pad that waited is connected without being plugged again.
  EXPECT_EQ(frame().size(), 1u);
  EXPECT_EQ(manager_.get_gamepad_count(), 1u);
  // An enumeration that sees the pad again makes no second one.
  EXPECT_FALSE(manager_.scan_devices());
  EXPECT_EQ(manager_.get_pending_count(), 0u);
  EXPECT_EQ(manager_.get_gamepad_count(), 1u);
}

// A mapped pad: the layout and numbering of SdlGamepad, triggers at rest 0.
TEST_F(SdlPadTest, MappedPadLayout) {
  VirtualPad v;
  start();
  rec_.take();
  Gamepad* p = pad(0);
  EXPECT_EQ(p->get_axis_count(), 6);
  EXPECT_EQ(p->get_pov_count(), 1);
  // 13 real buttons, then two virtual ones for each of the 6 axes.
  EXPECT_EQ(p->get_button_count(), 13 + 12);
  EXPECT_EQ(p->get_axis_name(3), L"Left Stick X");
  EXPECT_EQ(p->get_axis_name(6), L"unknown axis");

  frame();
  for (int axis = 0; axis < 6; ++axis) EXPECT_NEAR(p->get_axis_value(axis), 0.0f, 1e-4f) << axis;
  for (int b = 0; b < p->get_button_count(); ++b) EXPECT_FALSE(p->is_button_held(b)) << b;

  struct tCase {
    int sdl_axis;
    Sint16 raw;
    int axis;
    float value;
  };
  // Sticks run from -1 to 1 (16384 / 32767 is about 0.5), while a trigger runs from 0 at raw
  // -32768 to 1 at 32767.
  const tCase axes[] = {
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0, 1.0f},
      {SDL_CONTROLLER_AXIS_RIGHTY, -32768, 1, -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTY, 16384, 2, 0.5f},
      {SDL_CONTROLLER_AXIS_LEFTX, -16384, 3, -0.5f},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 4, 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768, 5, 0.0f},
  };
  for (const tCase& c : axes) v.set_axis(c.sdl_axis, c.raw);
  struct tButton {
    int sdl_button;
    int button;
  };
  // Buttons 6 and 7 are not listed because the triggers press them; they are checked below.
  const tButton buttons[] = {
      {SDL_CONTROLLER_BUTTON_X, 0},
      {SDL_CONTROLLER_BUTTON_A, 1},
      {SDL_CONTROLLER_BUTTON_B, 2},
      {SDL_CONTROLLER_BUTTON_Y, 3},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
      {SDL_CONTROLLER_BUTTON_BACK, 8},
      {SDL_CONTROLLER_BUTTON_START, 9},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, 10},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 11},
      {SDL_CONTROLLER_BUTTON_GUIDE, 12},
  };
  // The frames of this loop also read the axes set above, which the checks after it rely on.
  for (const tButton& b : buttons) {
    v.set_button(b.sdl_button, true);
    frame();
    EXPECT_TRUE(p->is_button_held(b.button)) << b.sdl_button;
    v.set_button(b.sdl_button, false);
  }
  for (const tCase& c : axes) EXPECT_NEAR(p->get_axis_value(c.axis), c.value, 1e-4f) << c.axis;
  EXPECT_TRUE(p->is_button_held(6));   // left trigger pulled
  EXPECT_FALSE(p->is_button_held(7));  // right trigger at rest
  EXPECT_TRUE(p->is_button_held(p->get_axis_positive_button(0)));
  EXPECT_TRUE(p->is_button_held(p->get_axis_negative_button(1)));
  EXPECT_TRUE(p->is_button_held(p->get_axis_positive_button(4)));
  // A resting trigger reads 0, not -1, so its negative side stays unpressed.
  EXPECT_FALSE(p->is_button_held(p->get_axis_negative_button(5)));
}

TEST_F(SdlPadTest, DpadIsHatZero) {
  VirtualPad v;
  start();
  frame();
  v.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  v.set_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  // One event for both buttons: up and right together are the direction bits 6.
  EXPECT_EQ(frame(), (Lines{"pov 0 6"}));
  EXPECT_EQ(pad(0)->get_pov_angle(0), 45);
  EXPECT_EQ(frame(), Lines{});  // unchanged: no event
  v.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  v.set_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_EQ(frame(), (Lines{"pov 0 0"}));
  EXPECT_EQ(pad(0)->get_pov_angle(0), -1);
  EXPECT_EQ(pad(0)->get_pov(1), nullptr);
}

TEST_F(SdlPadTest, PlainJoystickKeepsSdlOrder) {
  VirtualPad v(false, 3, 4, 1, "Plain Stick");
  start();
  Gamepad* p = pad(0);
  EXPECT_EQ(p->get_name(), "Plain Stick");
  EXPECT_EQ(p->get_axis_count(), 3);
  EXPECT_EQ(p->get_button_count(), 4 + 6);
  EXPECT_EQ(p->get_axis_name(0), L"unknown axis");
  rec_.take();
  Gamepad::axis_button_threshold = 0.75f;
  // Axis 2 at -1 passes the threshold of 0.75 and presses virtual button 4 + 2 * 2 = 8, after the
  // 4 real buttons.
  v.set_axis(2, -32768);
  v.set_button(3, true);
  v.set_hat(0, SDL_HAT_LEFT);
  rec_.record_axes = true;
  EXPECT_EQ(frame(), (Lines{"pad+ 3", "pad+ 8", "axis 0 0", "axis 1 0", "axis 2 -1", "pov 0 1"}));
  EXPECT_EQ(p->get_pov_angle(0), 270);
}

TEST_F(SdlPadTest, ForeignPadIsRefused) {
  start();
  GamepadProxy::DummyPad foreign(&manager_);
  EXPECT_THROW(manager_.check_gamepad_backend(&foreign), std::runtime_error);
}

// Announcing holds no lock, so a device listener may look pads up.
TEST_F(SdlPadTest, DeviceListenerMayLookUpPadsWhileOneIsAnnounced) {
  start();
  Gamepad* found = nullptr;
  // Starts as true so that the false checked at the end proves the callback ran.
  bool scanned = true;
  rec_.on_connect = [&](const GamepadProxy& p) {
    // The pad is in the list before it is announced, so the lookup finds it and the scan has
    // nothing new to add.
    found = manager_.find_gamepad(p.get_id());
    scanned = manager_.scan_devices();
  };
  VirtualPad a;
  frame();
  ASSERT_EQ(manager_.get_gamepad_count(), 1u);
  EXPECT_EQ(found, pad(0));
  EXPECT_FALSE(scanned);
}
