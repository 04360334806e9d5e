/*
 * Checks the manager of all device maps against virtual SDL pads and temporary folders. A test
 * starts the input manager and then the maps; from there each frame carries plugged and unplugged
 * pads to DeviceMaps, which adds or removes a map and tells its listeners. Map files are looked
 * for in the user's folder first and the installation's second, and new bindings are written to
 * the user's. Maps are shared pointers, so a holder can keep one after its device has gone. The
 * maps have to be stopped before the manager is released.
 */
#include <gtest/gtest.h>
#include <qInput/Keyboard.h>
#include <qInput/PadIdentity.h>
#include <qInput/SdlInputManager.h>
#include <map>
#include <memory>
#include "LogCapture.h"
#include "NamedPad.h"
#include "SdlTestSupport.h"
#include "TempFolder.h"
#include "devices/DeviceMaps.h"
#include "devices/InputAction.h"

using namespace ov;
using VirtualPad = vtest::NamedPad;

namespace {
// Stands in for a state that keeps maps, as a match set-up and a running
// match do.
struct HoldingState {
  std::vector<std::shared_ptr<DeviceMap>> held;
};

// Records each announcement as a line of text, so tests can compare both the events and their
// order. With remove_on_removal set, it also takes a listener out in the middle of an
// announcement; maps must then be set too.
struct Announcements : DeviceMapListener {
  void on_device_map_added(const std::shared_ptr<DeviceMap>& m) override {
    lines.push_back("added " + m->get_device_name());
  }
  void on_device_map_removed(const std::shared_ptr<DeviceMap>& m) override {
    lines.push_back("removed " + m->get_device_name());
    if (remove_on_removal) maps->remove_listener(remove_on_removal);
  }
  std::vector<std::string> lines;
  DeviceMaps* maps = nullptr;
  DeviceMapListener* remove_on_removal = nullptr;
};

class DeviceMapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vtest::drain_events();
    // A real pad would get a map of its own and upset the counts and positions the tests expect.
    // TearDown still runs after a skip, so stop and release have to cope without a start.
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real pad is attached";
    install.write("keyboard.ini", "device=keyboard\n[MAP]\ncontinue=28\ncancel=1\n");
    install.write("generic/gamepad.ini", "device=gamepad\n[MAP]\ncontinue=1\npause=9\nup=2\n");
    maps.set_folders(user.str(), install.str());
    // The listener is added before the start, so it also hears the keyboard's map being added.
    maps.add_listener(&heard);
    heard.maps = &maps;
  }
  void TearDown() override {
    // Some tests have already stopped the maps and released the manager themselves, so both calls
    // must bear being repeated.
    maps.stop();
    manager.release();
    // Starting the maps changes these two static values for the whole process, so they are put
    // back for the tests that follow.
    qInput::Gamepad::axis_button_threshold = 0.5f;
    qInput::Gamepad::dead_zone = 0.0f;
    vtest::drain_events();
  }
  void start() {
    ASSERT_TRUE(manager.initialize());
    ASSERT_TRUE(maps.start(manager));
  }
  // Tests call this after plugging or unplugging a pad and before looking at the maps.
  void frame() {
    manager.update();
    vtest::drain_events();
  }

  vtest::TempFolder user, install;
  vtest::LogCapture log;
  // Declared before maps and so destroyed after it, since maps is given its address.
  Announcements heard;
  qInput::SdlInputManager manager;
  DeviceMaps maps;  // stopped before the manager goes
};
}  // namespace

TEST_F(DeviceMapsTest, StartWithoutPadsGivesTheKeyboardItsMapOnly) {
  start();
  ASSERT_EQ(maps.get_maps().size(), 1u);
  const auto& keyboard = maps.get_maps()[0];
  EXPECT_TRUE(keyboard->is_keyboard());
  EXPECT_EQ(keyboard->get_code(IA_CONTINUE), 28) << "the installation's keyboard.ini";
  // The installed file lists just continue and cancel, so up is unbound and does not take the
  // standard key 200.
  EXPECT_EQ(keyboard->get_code(IA_UP), -1);
  EXPECT_TRUE(maps.get_pending_error_text().empty());
  EXPECT_FLOAT_EQ(qInput::Gamepad::dead_zone, 0.2f);
  EXPECT_FLOAT_EQ(qInput::Gamepad::axis_button_threshold, 0.75f);
  EXPECT_TRUE(manager.is_scanning());
  // The refused second start must not add the keyboard again, so the count stays at 1.
  EXPECT_FALSE(maps.start(manager)) << "a second start does nothing";
  EXPECT_EQ(maps.get_maps().size(), 1u);
  EXPECT_EQ(maps.get_device_map(manager.get_keyboard()), keyboard);
}

TEST_F(DeviceMapsTest, PadsAttachedBeforeStartGetMapsAtStart) {
  VirtualPad a("Early Pad");
  // The same name on purpose: both pads share the generic map file, and their ids are all that
  // tells them apart.
  VirtualPad b("Early Pad");
  start();
  ASSERT_EQ(maps.get_maps().size(), 3u);
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{"added Keyboard", "added Early Pad", "added Early Pad"}));
  const auto& pad = *maps.get_maps()[1];
  EXPECT_EQ(pad.get_code(IA_PAUSE), 9) << "the generic map";
  EXPECT_EQ(pad.get_gamepad(), pad.get_device());
  EXPECT_EQ(maps.get_device_map(pad.get_device()), maps.get_maps()[1]);
  const std::string id = pad.get_proxy().get_id().str();
  EXPECT_TRUE(DeviceMaps::device_map_has_gamepad_id(pad, id));
  EXPECT_FALSE(DeviceMaps::device_map_has_gamepad_id(*maps.get_maps()[2], id));
  EXPECT_FALSE(DeviceMaps::device_map_has_gamepad_id(*maps.get_maps()[0], "dummy"));
  EXPECT_FALSE(DeviceMaps::device_map_has_gamepad_id(*maps.get_maps()[0], ""));
}

TEST_F(DeviceMapsTest, AMissingKeyMapLeavesAMessageAndTheDefaults) {
  // The user's folder holds no keyboard map either, so after this there is none to be found and
  // the standard keys remain.
  std::filesystem::remove(install.file("keyboard.ini"));
  maps.set_missing_map_text(
      [](const std::string& name) { return L"no map: " + std::wstring(name.begin(), name.end()); });
  start();
  EXPECT_EQ(maps.get_maps()[0]->get_code(IA_UP), 200);
  // Taking the text also clears it, so the message is shown once; the log keeps its own copy.
  EXPECT_EQ(maps.take_pending_error_text(), L"no map: Keyboard");
  EXPECT_TRUE(maps.get_pending_error_text().empty());
  EXPECT_TRUE(log.has_warning("no map: Keyboard"));
}

// A keyboard map the game cannot use at all: the standard keys stay, one
// log line names the file, and no message box waits.
TEST_F(DeviceMapsTest, AnUnusableKeyMapKeepsTheStandardKeysWithOneLogLine) {
  struct tCase {
    const char* what;
    std::string text;
  };
  std::string utf16;
  // Puts a zero byte after each character, which is UTF-16 in little-endian order and matches the
  // byte order mark \xff\xfe added below.
  for (char c : std::string("device=keyboard\n[MAP]\nup=17\n")) utf16 += {c, '\0'};
  std::string random(4096, '\0');
  // A fixed seed makes the same bytes on each run, so a failure can be repeated.
  std::uint32_t seed = 67;
  for (char& c : random) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
  // The first row begins with a valid text and goes on for 50 * 2^20 bytes, so its size is the
  // reason to refuse it. The readable rows carry up=17, which would show if any part of a refused
  // file were applied.
  const tCase cases[] = {
      {"50 MB", "device=keyboard\n[MAP]\nup=17\n" + std::string(50u << 20, '#')},
      {"random bytes", random},
      {"UTF-16", "\xff\xfe" + utf16},
      {"a pad's device line", "device=gamepad\n[MAP]\nup=17\n"},
      {"no device line", "[MAP]\nup=17\n"},
  };
  for (const tCase& c : cases) {
    user.write("keyboard.ini", c.text);
    DeviceMaps fresh;
    fresh.set_folders(user.str(), install.str());
    vtest::LogCapture lines;
    auto map = std::make_shared<DeviceMap>(nullptr, false);
    fresh.load_key_map(*map);
    // 200 also shows that the installed keyboard.ini was not used in place of the user's bad file:
    // it does not list up, which would then be -1.
    EXPECT_EQ(map->get_code(IA_UP), 200) << c.what;
    EXPECT_EQ(map->get_code(IA_CANCEL), 1) << c.what;
    EXPECT_TRUE(fresh.get_pending_error_text().empty()) << c.what << ": no message box";
    int naming = 0;
    for (const auto& record : lines.records)
      if (record.text.find(user.file("keyboard.ini")) != std::string::npos) ++naming;
    EXPECT_EQ(naming, 1) << c.what;
  }
}

TEST_F(DeviceMapsTest, PadsPluggedLaterGetMapsFromTheirFileOrTheGenericOne) {
  // The file name is the pad's name with the space turned into an underscore, which is how a pad
  // finds its own file.
  install.write("Named_Pad.ini", "device=gamepad\n[MAP]\ncontinue=3\n");
  start();
  VirtualPad generic("Test Pad");
  frame();
  VirtualPad named("Named Pad");
  frame();
  ASSERT_EQ(maps.get_maps().size(), 3u);
  EXPECT_EQ(maps.get_maps()[1]->get_code(IA_PAUSE), 9) << "generic map";
  EXPECT_EQ(maps.get_maps()[1]->get_code(IA_SPRINT), -1);
  EXPECT_EQ(maps.get_maps()[2]->get_code(IA_CONTINUE), 3) << "its own file";
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{"added Keyboard", "added Test Pad", "added Named Pad"}));
  // The user's copy wins over the installation's.
  user.write("Named_Pad.ini", "device=gamepad\n[MAP]\ncontinue=4\n");
  // Map files are read when a pad is added, so replugging is what brings in the user's new copy.
  // The new map goes to the end of the list, hence back() below.
  named.unplug();
  frame();
  named.plug();
  frame();
  EXPECT_EQ(maps.get_maps().back()->get_code(IA_CONTINUE), 4);
}

TEST_F(DeviceMapsTest, TheMenuPadComesBackAfterReplugButAnotherPadDoesNot) {
  start();
  VirtualPad a("Same Pad");
  VirtualPad b("Same Pad");
  frame();
  ASSERT_EQ(maps.get_maps().size(), 3u);
  // These copies keep both maps alive, so map_a can still be examined after its pad has left the
  // list.
  const auto map_a = maps.get_maps()[1];
  const auto map_b = maps.get_maps()[2];
  const std::string id_a = map_a->get_proxy().get_id().str();
  EXPECT_NE(id_a, map_b->get_proxy().get_id().str()) << "identical pads stay apart";
  maps.set_active_device_map(map_a);

  a.unplug();
  frame();
  // The active map is cleared on unplugging and just the pad's id is remembered. A pad plugged in
  // later becomes active if its id matches, which is why the other pad changes nothing.
  EXPECT_EQ(maps.get_active_device_map(), nullptr);
  EXPECT_EQ(maps.get_remembered_gamepad_id(), id_a);
  ASSERT_EQ(maps.get_maps().size(), 2u);
  EXPECT_EQ(maps.get_maps()[1], map_b) << "the unplugged pad's map left, not its twin's";
  EXPECT_EQ(map_a->get_device(), nullptr);

  VirtualPad other("Other Pad");
  frame();
  EXPECT_EQ(maps.get_active_device_map(), nullptr);
  a.plug();
  frame();
  ASSERT_NE(maps.get_active_device_map(), nullptr);
  // Compares ids and not pointers, because the pad that returns may be given a new map.
  EXPECT_EQ(maps.get_active_device_map()->get_proxy().get_id().str(), id_a);
  EXPECT_TRUE(maps.get_remembered_gamepad_id().empty());
}

TEST_F(DeviceMapsTest, HeldMapsOutliveUnplugAndShutDown) {
  HoldingState state;
  start();
  auto pad = std::make_unique<VirtualPad>("Held Pad");
  frame();
  ASSERT_EQ(maps.get_maps().size(), 2u);
  // Copying the list makes the state a co-owner of each map, as a running match would be.
  state.held = maps.get_maps();
  // A weak pointer sees whether the map still exists without keeping it alive itself.
  std::weak_ptr<DeviceMap> watch = state.held[1];
  pad->unplug();
  frame();
  EXPECT_EQ(maps.get_maps().size(), 1u);
  ASSERT_FALSE(watch.expired()) << "the state still holds it";
  EXPECT_EQ(state.held[1]->get_device(), nullptr);
  // A holder may go on asking the map for its pad without a null check: after unplugging it gets
  // one with no buttons, on which nothing is held.
  ASSERT_NE(state.held[1]->get_gamepad(), nullptr) << "the proxy's empty pad";
  EXPECT_EQ(state.held[1]->get_gamepad()->get_button_count(), 0);
  EXPECT_FALSE(state.held[1]->get_gamepad()->is_button_held(1));
  EXPECT_EQ(state.held[1]->get_code(IA_CONTINUE), 1);
  // Plugged and unplugged again while held: nothing reaches the old map.
  pad->plug();
  frame();
  pad.reset();
  frame();
  maps.stop();
  manager.release();
  EXPECT_EQ(state.held[0]->get_device(), nullptr) << "the keyboard is gone with the manager";
  EXPECT_EQ(state.held[1]->get_code(IA_PAUSE), 9);
  EXPECT_EQ(state.held[1]->get_gamepad()->get_button_count(), 0);
  state.held.clear();
  // Once the state lets go, the map has to be freed, which proves that neither the maps nor the
  // manager kept a hidden reference.
  EXPECT_TRUE(watch.expired());
}

TEST_F(DeviceMapsTest, AListenerRemovedDuringAnAnnouncementMissesNothingElse) {
  Announcements second;
  heard.remove_on_removal = &heard;  // takes itself out while hearing
  start();
  // Added after heard, so it comes next when heard removes itself during the announcement. A loop
  // that lost its place at that moment would skip this listener and miss "removed Pad One".
  maps.add_listener(&second);
  VirtualPad pad("Pad One");
  frame();
  pad.unplug();
  frame();
  EXPECT_EQ(second.lines, (std::vector<std::string>{"added Pad One", "removed Pad One"}));
  VirtualPad again("Pad Two");
  frame();
  EXPECT_EQ(heard.lines.back(), "removed Pad One") << "removed listeners hear nothing more";
  EXPECT_EQ(second.lines.back(), "added Pad Two");
}

TEST_F(DeviceMapsTest, BindingGoesToTheChosenDeviceAndSurvivesARestart) {
  start();
  VirtualPad p1("First Pad");
  VirtualPad p2("Second Pad");
  frame();
  EXPECT_EQ(maps.get_input_device_names(),
            (std::vector<std::wstring>{L"Keyboard", L"First Pad", L"Second Pad"}));
  // The text is a position in the list of names, counted from 0. There are three devices, so "7"
  // is past the end and "x" is no number; both select nothing.
  EXPECT_EQ(maps.select_input_device("input_devices", L"7"), nullptr);
  EXPECT_EQ(maps.select_input_device("input_devices", L"x"), nullptr);
  ASSERT_EQ(maps.select_input_device("input_devices", L"2"), maps.get_maps()[2]);
  // The first pad leaves: position 2 is gone, the choice still names the
  // second pad.
  p1.unplug();
  frame();
  const auto bound = maps.bind_input_action("pass", L"7");
  ASSERT_NE(bound, nullptr);
  // The choice is tied to the device and not to its position, so the second pad still gets the
  // binding although it has moved from position 2 to 1.
  EXPECT_EQ(bound->get_device_name(), "Second Pad");
  EXPECT_EQ(bound->get_code(IA_PASS), 7);
  EXPECT_TRUE(std::filesystem::exists(user.file("Second_Pad.ini")));
  // The chosen pad leaves too: binding is refused, nothing moves elsewhere.
  p2.unplug();
  frame();
  // With the chosen pad gone the selection falls back to the keyboard's map.
  EXPECT_EQ(maps.get_selected_device_map(), maps.get_maps()[0]);
  maps.reset_selected_device();
  // Both calls are refused with nullptr: "jump" is no action, and 256 lies outside the keyboard's
  // codes.
  EXPECT_EQ(maps.bind_input_action("jump", L"7"), nullptr);
  EXPECT_EQ(maps.bind_input_action("pass", L"256"), nullptr);
  // The keyboard: one lower-case file, read at the next start.
  ASSERT_NE(maps.bind_input_action("throw", L"33"), nullptr);
  EXPECT_EQ(maps.get_maps()[0]->get_code(IA_PASS), -1);
  EXPECT_TRUE(std::filesystem::exists(user.file("keyboard.ini")));
  maps.stop();
  // A second object over the same folders acts as the restarted game: it knows the binding just
  // from the file written above.
  DeviceMaps again;
  again.set_folders(user.str(), install.str());
  ASSERT_TRUE(again.start(manager));
  EXPECT_EQ(again.get_maps()[0]->get_code(IA_THROW), 33);
  EXPECT_EQ(again.get_maps()[0]->get_code(IA_PASS), -1);
  // Stopped here because TearDown stops the fixture's maps alone, and the manager is released
  // after that.
  again.stop();
}

TEST(PadIdentityTest, SerialElsePortElseConnectionOrder) {
  vtest::TempFolder dev;
  dev.write("event5", "");
  dev.write("event6", "");
  // Writing this file creates the folder that the links below go into. Each link name describes a
  // port and points to the event file of the pad plugged in there.
  dev.write("by-path/.keep", "");
  std::filesystem::create_symlink(dev.file("event5"), dev.file("by-path/usb-0:2-event-joystick"));
  std::filesystem::create_symlink(dev.file("event6"), dev.file("by-path/usb-0:3-event-joystick"));
  const std::string by_path = dev.file("by-path");
  std::map<std::string, bool> taken;
  auto is_taken = [&](const std::string& t) { return taken.count(t) > 0; };
  const struct {
    qInput::tPadDescription pad;
    const char* id;
  } cases[] = {
      {{"g1", "SER1", dev.file("event5")}, "g1-SER1"},
      {{"g1", "", dev.file("event5")}, "g1@usb-0:2-event-joystick"},
      {{"g1", "", dev.file("event6")}, "g1@usb-0:3-event-joystick"},
      {{"g1", "", dev.file("event9")}, "g1"},
      {{"g1", "", ""}, "g1"},
  };
  for (const auto& c : cases) EXPECT_EQ(qInput::pad_identity_text(c.pad, is_taken, by_path), c.id);
  // Two pads that tell nothing apart: numbered by connection order.
  taken["g1"] = true;
  // The function just asks whether an id is taken and does not record its answer, so the test
  // enters each one itself. The first pad keeps the bare "g1", so the numbers begin at 2.
  EXPECT_EQ(qInput::pad_identity_text({"g1", "", ""}, is_taken, by_path), "g1#2");
  taken["g1#2"] = true;
  EXPECT_EQ(qInput::pad_identity_text({"g1", "", ""}, is_taken, by_path), "g1#3");
}
