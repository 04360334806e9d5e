/*
 * Checks the table of input actions and the map that binds each action to a key, button or axis
 * code. The action tests cover names, ids, groups and the lists that the options screen and the
 * cameras draw from the table. The map tests start from the standard codes, change them through
 * set_code or a loaded text, and read them back with get_code, where -1 means unbound. Loading
 * follows two rules throughout: an action absent from the text becomes unbound, while one with a
 * refused value falls back to its standard code. No real device is needed, as keyboard maps sit on
 * a stub and pad maps on an unbound proxy.
 */
#include <OgreException.h>
#include <gtest/gtest.h>
#include <qInput/Keyboard.h>
#include <filesystem>
#include <memory>
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "devices/DeviceMap.h"
#include "devices/InputAction.h"

using namespace ov;

namespace {
// Implements the device calls as successes that do nothing, so a keyboard map can be built and
// tested without hardware.
struct TestKeyboard : qInput::Keyboard {
  TestKeyboard() : qInput::Keyboard("Keyboard", nullptr) {}
  bool initialize() override { return true; }
  bool update() override { return true; }
  bool release() override { return true; }
};

// The order of the members matters: the map takes the keyboard's address, so the keyboard is built
// first and destroyed last. The log capture comes after the map and therefore holds just what the
// test itself causes.
struct KeyboardFixture : ::testing::Test {
  TestKeyboard keyboard;
  DeviceMap map{&keyboard, false};
  vtest::LogCapture log;
};

// A gamepad map over an unbound proxy: the proxy's empty pad, no manager.
struct PadFixture : ::testing::Test {
  qInput::GamepadProxy proxy;
  DeviceMap map{proxy};
};
}  // namespace

TEST(InputActionTest, NamesIdsAndGroupsMatchTheTable) {
  for (int id = 0; id < IA_COUNT; ++id) EXPECT_EQ(get_action_id(get_action_name(id)), id);
  EXPECT_EQ(get_action_name(IA_R_PLAYPAUSE), "r_playpause");
  // "jump" is no action although "jump_throw" is one, so a name has to match in full. Unknown
  // names give -1, whereas an id outside 0..IA_COUNT-1 throws; get_action_group below is milder
  // and answers AG_OTHER for such an id.
  EXPECT_EQ(get_action_id("jump"), -1);
  EXPECT_THROW(get_action_name(IA_COUNT), Ogre::ItemIdentityException);
  EXPECT_THROW(get_action_name(-1), Ogre::ItemIdentityException);
  EXPECT_EQ(get_action_group(IA_DEKE), AG_ATTACK);
  EXPECT_EQ(get_action_group(IA_HOLD), AG_DEFENCE);
  EXPECT_EQ(get_action_group(IA_RIGHT), AG_DIRECTION);
  EXPECT_EQ(get_action_group(IA_SPRINT), AG_SPRINT);
  EXPECT_EQ(get_action_group(IA_PAUSE), AG_OTHER);
  EXPECT_EQ(get_action_group(77), AG_OTHER);
}

TEST(InputActionTest, EachReaderTakesItsActionsFromTheTable) {
  // The options screen's seventeen entries, in the screen's order.
  std::vector<std::string> options;
  // The names are collected in the order given, because the comparison below checks the order as
  // well as the content.
  for (const int id : options_actions()) options.push_back(get_action_name(id));
  EXPECT_EQ(options,
            (std::vector<std::string>{"left", "right", "up", "down", "pass", "attackpass",
                                      "jump_throw", "throw", "select_player", "deke", "grab",
                                      "hold", "block", "continue", "pause", "cancel", "sprint"}));
  // The cameras: zoom and the camera steps are buttons, the turns axes.
  EXPECT_EQ(camera_actions(CU_BUTTON),
            (std::vector<int>{IA_R_ZOOM_IN, IA_R_ZOOM_OUT, IA_R_NEXT_CAM, IA_R_PREV_CAM}));
  EXPECT_EQ(camera_actions(CU_AXIS),
            (std::vector<int>{IA_R_YAW_NEG, IA_R_YAW_POS, IA_R_PITCH_NEG, IA_R_PITCH_POS}));
  // Without an argument both kinds are returned: 4 buttons and 4 axes.
  EXPECT_EQ(camera_actions().size(), 8u);
  EXPECT_EQ(get_camera_use(IA_THROW), CU_NONE);
  EXPECT_EQ(get_camera_use(IA_COUNT), CU_NONE);
  // A pad gives the directions as axes; a feint is a button.
  EXPECT_TRUE(is_pad_axis(IA_LEFT));
  EXPECT_FALSE(is_pad_axis(IA_DEKE));
  EXPECT_FALSE(is_pad_axis(IA_NONE));
}

// The button flag drops the actions that a pad gives as axes. Code 2 as a button therefore yields
// throw and block, while with the flag off up and down are added and the other two stay.
TEST(InputActionTest, ACodeStandsForEveryActionBoundToIt) {
  // Axis 2 is up and down on a pad; button 2 throws and blocks.
  const auto code_of = [](int id) {
    switch (id) {
      case IA_UP:
      case IA_DOWN:
      case IA_THROW:
      case IA_BLOCK:
        return 2;
      case IA_DEKE:
        return 6;
      // Every other action counts as unbound. The case with code -1 expects an empty set, so the
      // search must not take "unbound" for a code that all these actions share.
      default:
        return -1;
    }
  };
  struct tCase {
    int code;
    bool button;
    std::vector<int> actions;
  };
  const tCase cases[] = {
      {2, true, {IA_THROW, IA_BLOCK}},
      {2, false, {IA_UP, IA_DOWN, IA_THROW, IA_BLOCK}},
      {6, true, {IA_DEKE}},
      {6, false, {IA_DEKE}},
      {7, true, {}},
      {-1, false, {}},
  };
  for (const tCase& c : cases) {
    tActionSet expected;
    for (const int id : c.actions) expected.set(static_cast<std::size_t>(id));
    EXPECT_EQ(actions_of_code(c.code, c.button, code_of), expected) << c.code << " " << c.button;
  }
}

TEST_F(KeyboardFixture, DefaultsAndMissingActions) {
  EXPECT_TRUE(map.is_keyboard());
  EXPECT_EQ(map.get_gamepad(), nullptr);
  EXPECT_EQ(map.get_code(IA_UP), 200);
  EXPECT_EQ(map.get_code(IA_CANCEL), 1);
  // The size is taken before asking for an action without a standard key, since a look-up that
  // inserted a missing entry would quietly change what the map holds.
  const std::size_t size = map.get_codes().size();
  EXPECT_EQ(map.get_code(IA_STEP_LEFT), -1);
  EXPECT_EQ(map.get_codes().size(), size) << "a look-up adds nothing";
  EXPECT_EQ(map.get_file_name(), "keyboard");
}

TEST_F(KeyboardFixture, ConflictClearingFollowsTheGroups) {
  // throw to F (33): pass (attack) loses it, grab (defence) keeps it.
  map.clear_conflicting_codes(33, get_action_group(IA_THROW));
  // Clearing has to come before setting. It is given just a code and a group, so run afterwards it
  // could not tell the new binding of throw from the ones it should remove. set_code itself leaves
  // other actions on the same key alone.
  map.set_code(IA_THROW, 33);
  EXPECT_EQ(map.get_code(IA_PASS), -1);
  EXPECT_EQ(map.get_code(IA_GRAB), 33);
  EXPECT_EQ(map.get_code(IA_THROW), 33);

  // Back to the standard keys, so that pass and grab both hold 33 again. Sprint clashes with
  // attack and defence alike, and this time both lose the key.
  map.reset_to_defaults();
  map.clear_conflicting_codes(33, AG_SPRINT);
  map.set_code(IA_SPRINT, 33);
  EXPECT_EQ(map.get_code(IA_PASS), -1);
  EXPECT_EQ(map.get_code(IA_GRAB), -1);
  EXPECT_EQ(map.get_code(IA_SPRINT), 33);

  // sprint on its default D and r_yaw_pos (other) on D stay together.
  map.reset_to_defaults();
  map.clear_conflicting_codes(32, AG_OTHER);
  map.set_code(IA_R_YAW_POS, 32);
  EXPECT_EQ(map.get_code(IA_SPRINT), 32);
  // Keyboard directions have no partner.
  map.set_code(IA_UP, 17);
  // Up was moved to 17 just before, and down keeps its standard 208. On a pad the same call would
  // move both.
  EXPECT_EQ(map.get_code(IA_DOWN), 208);
}

TEST_F(PadFixture, DefaultsFitThePadLayoutAndDirectionsShareAnAxis) {
  EXPECT_FALSE(map.is_keyboard());
  ASSERT_NE(map.get_gamepad(), nullptr);  // the proxy's empty pad
  // south 1 continues, east 2 cancels, start 9 pauses, right shoulder 5 sprints,
  // left stick: y axis 2 up/down, x axis 3 left/right.
  EXPECT_EQ(map.get_code(IA_CONTINUE), 1);
  EXPECT_EQ(map.get_code(IA_CANCEL), 2);
  EXPECT_EQ(map.get_code(IA_PAUSE), 9);
  EXPECT_EQ(map.get_code(IA_SPRINT), 5);
  EXPECT_EQ(map.get_code(IA_UP), 2);
  EXPECT_EQ(map.get_code(IA_LEFT), 3);
  // One axis serves both directions of a pair, so setting either action moves its partner: up to
  // axis 1 takes down along, and right to axis 0 takes left along.
  map.set_code(IA_UP, 1);
  EXPECT_EQ(map.get_code(IA_DOWN), 1);
  map.set_code(IA_RIGHT, 0);
  EXPECT_EQ(map.get_code(IA_LEFT), 0);
}

// Every action the options' controls tab lists has a key on a new
// keyboard map and a button or axis on a new pad map: none shows unbound.
TEST(DeviceMapDefaultsTest, EveryActionOnTheOptionsScreenIsBound) {
  TestKeyboard keyboard;
  const qInput::GamepadProxy no_pad;
  const DeviceMap keyboard_map(&keyboard, false), pad_map(no_pad);
  for (const int action : options_actions()) {
    EXPECT_GE(keyboard_map.get_code(action), 0) << get_action_name(action);
    EXPECT_GE(pad_map.get_code(action), 0) << get_action_name(action);
  }
}

// Each byte that does not fit a file name becomes an underscore, and a name that is empty or
// begins with a dot gets one in front. "../../etc/passwd" first turns into ".._.._etc_passwd" and
// then into "_.._.._etc_passwd". The work is done per byte, so the two-byte letter after "Pad"
// leaves two underscores.
TEST(DeviceMapFileNameTest, NamesBecomeSafeFileNames) {
  const struct {
    const char* device;
    const char* file;
  } cases[] = {
      {"Dual Action Pad", "Dual_Action_Pad"},
      {"Xbox 360 Controller", "Xbox_360_Controller"},
      {"../../etc/passwd", "_.._.._etc_passwd"},
      {"..", "_.."},
      {"", "_"},
      {"a/b\\c:d", "a_b_c_d"},
      {"Pad\xc3\xa9", "Pad__"},
  };
  for (const auto& c : cases) {
    const std::string name = DeviceMap::file_name_for(c.device);
    EXPECT_EQ(name, c.file) << c.device;
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_NE(name.front(), '.');
  }
  // Long names are cut so that the file name stays within the limits of common file systems.
  EXPECT_LE(DeviceMap::file_name_for(std::string(500, 'x')).size(), 96u);
}

TEST_F(KeyboardFixture, LoadingFilesAsTheFormatSays) {
  vtest::TempFolder dir;
  // Any separator, any order, a later line wins, absent actions unbound,
  // a text that is no number is 0, an out-of-range code refused.
  dir.write("k.ini", "device = keyboard\n[MAP]\nthrow:20\npass\t21\nthrow=22\ngrab=F\nup=999\n");
  EXPECT_TRUE(map.load_from_file(dir.file("k.ini")));
  EXPECT_EQ(map.get_code(IA_THROW), 22);
  EXPECT_EQ(map.get_code(IA_PASS), 21);
  EXPECT_EQ(map.get_code(IA_GRAB), 0);
  EXPECT_EQ(map.get_code(IA_UP), 200) << "a refused value keeps the standard key";
  EXPECT_EQ(map.get_code(IA_CANCEL), -1);
  EXPECT_TRUE(log.contains("erfolgreich geladen"));

  // A copy of the codes after the good load. In bad.ini the valid throw=1 stands before the
  // unknown jump, so a loader that applied lines as it read them would have changed throw from 22
  // to 1 by the time it refused the file.
  const auto before = map.get_codes();
  dir.write("pad.ini", "device=gamepad\n[MAP]\nthrow=1\n");
  EXPECT_FALSE(map.load_from_file(dir.file("pad.ini")));
  EXPECT_TRUE(log.contains("stimmen nicht"));
  dir.write("bad.ini", "device=keyboard\n[MAP]\nthrow=1\njump=2\n");
  EXPECT_FALSE(map.load_from_file(dir.file("bad.ini")));
  EXPECT_TRUE(log.contains("Die Aktion: jump ist nicht vorhanden"));
  EXPECT_EQ(map.get_codes(), before) << "a refused file changes nothing";
  // A missing file throws, unlike a refused one, which returns false; callers have to handle both.
  EXPECT_THROW(map.load_from_file(dir.file("none.ini")), Ogre::FileNotFoundException);
}

// Every refused value, on either kind of map: the action keeps its
// standard key (or stays unbound when it has none) and a warning names the
// action, the value and the file.
TEST(DeviceMapRefusedValuesTest, ARefusedValueFallsBackToTheStandardKeyWithAWarning) {
  TestKeyboard keyboard;
  const qInput::GamepadProxy no_pad;
  struct tCase {
    bool keyboard;
    const char* line;
    int action;
    int expected;
  };
  // The 2^32 + 203 row would also end at 203 if the number wrapped to 32 bits, so there the
  // warning is what proves the refusal. 2147483648 is one more than a 32-bit int can hold, and
  // step_left has no standard key to fall back to.
  const tCase cases[] = {
      {true, "up=999", IA_UP, 200},
      {true, "down=-2", IA_DOWN, 208},
      {true, "left=99999999999999999999", IA_LEFT, 203},
      {true, "right=-99999999999999999999", IA_RIGHT, 205},
      {true, "left=4294967499", IA_LEFT, 203},  // 2^32 + 203
      {true, "step_left=300", IA_STEP_LEFT, -1},
      {false, "throw=512", IA_THROW, 2},
      {false, "up=99999999999999999999", IA_UP, 2},
      {false, "pause=2147483648", IA_PAUSE, 9},
  };
  for (const tCase& c : cases) {
    // A new capture for each case, so that a warning from an earlier row cannot satisfy this one.
    vtest::LogCapture log;
    auto made = c.keyboard ? std::make_unique<DeviceMap>(&keyboard, false)
                           : std::make_unique<DeviceMap>(no_pad);
    DeviceMap& map = *made;
    const std::string text = std::string(c.keyboard ? "device=keyboard" : "device=gamepad") +
                             "\n[MAP]\nthrow=3\n" + c.line + "\n";
    ASSERT_TRUE(map.load_from_text(text, "refused.ini")) << c.line;
    EXPECT_EQ(map.get_code(c.action), c.expected) << c.line;
    // The text sets throw=3 before the tested line. When that line is throw=512, the result is the
    // standard 2 and not the earlier 3: a refused value also undoes a good one above it.
    EXPECT_EQ(map.get_code(IA_THROW), c.action == IA_THROW ? c.expected : 3) << c.line;
    EXPECT_TRUE(log.has_warning("refused.ini")) << c.line;
    EXPECT_TRUE(log.has_warning(get_action_name(c.action))) << c.line;
  }
}

// An empty section is a valid map and not a failed load, so all actions become unbound instead of
// keeping their standard codes.
TEST_F(PadFixture, AnEmptyMapSectionUnbindsEverything) {
  vtest::TempFolder dir;
  dir.write("p.ini", "device=gamepad\n[MAP]\n");
  EXPECT_TRUE(map.load_from_file(dir.file("p.ini")));
  for (int id = 0; id < IA_COUNT; ++id) EXPECT_EQ(map.get_code(id), -1);
}

TEST_F(KeyboardFixture, SavedMapsReadBackAndFailuresKeepTheOldFile) {
  vtest::TempFolder dir;
  map.set_code(IA_THROW, 44);
  map.set_code(IA_DEKE, -1);  // unbound: read back unbound, not as its default
  ASSERT_TRUE(map.save_to_file(dir.file("keyboard.ini")));
  const std::string text = dir.read("keyboard.ini");
  // rfind with position 0 tests for a prefix: the device line and the section header have to come
  // first, followed by the actions.
  EXPECT_EQ(text.rfind("device=keyboard\n[MAP]\nup=200\n", 0), 0u);
  EXPECT_NE(text.find("\ndeke=-1\n"), std::string::npos);

  TestKeyboard other_keyboard;
  DeviceMap other(&other_keyboard, false);
  ASSERT_TRUE(other.load_from_file(dir.file("keyboard.ini")));
  EXPECT_EQ(other.get_code(IA_DEKE), -1);
  EXPECT_EQ(other.get_code(IA_THROW), 44);

  EXPECT_FALSE(map.save_to_file(dir.file("missing/keyboard.ini")));
  EXPECT_TRUE(log.contains("konnte nicht geschrieben werden"));
  // Without write permission on the folder no new file can be created or renamed there. Some
  // accounts, such as root, are not bound by this, so the old text is compared only if the save
  // really failed.
  std::filesystem::permissions(
      dir.str(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  map.set_code(IA_THROW, 45);
  const bool saved = map.save_to_file(dir.file("keyboard.ini"));
  // Permissions are restored before any check, so that the temporary folder can be removed
  // afterwards.
  std::filesystem::permissions(dir.str(), std::filesystem::perms::owner_all);
  if (!saved) {
    EXPECT_EQ(dir.read("keyboard.ini"), text) << "the old file stays whole";
  }
}

TEST(StagedKeyMapsTest, EveryShippedMapLoadsWithTheDefaults) {
  namespace fs = std::filesystem;
  TestKeyboard keyboard;
  const qInput::GamepadProxy no_pad;
  const DeviceMap keyboard_defaults(&keyboard, false), pad_defaults(no_pad);
  const fs::path folder = vtest::stage_dir() / "input";
  ASSERT_TRUE(fs::exists(folder / "keyboard.ini"));
  ASSERT_TRUE(fs::exists(folder / "generic" / "gamepad.ini"));
  int pads = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const bool is_keyboard = entry.path().filename() == "keyboard.ini";
    DeviceMap keyboard_map(&keyboard, false), pad_map(no_pad);
    DeviceMap& map = is_keyboard ? keyboard_map : pad_map;
    // Moves one action off its standard code, so a load that reported success without applying
    // anything would fail the comparison below.
    map.set_code(IA_CONTINUE, 77);
    EXPECT_TRUE(map.load_from_file(entry.path().string())) << entry.path();
    const DeviceMap& defaults = is_keyboard ? keyboard_defaults : pad_defaults;
    for (int id = 0; id < IA_COUNT; ++id)
      EXPECT_EQ(map.get_code(id), defaults.get_code(id)) << entry.path() << " " << id;
    pads += is_keyboard ? 0 : 1;
  }
  EXPECT_GE(pads, 2) << "the generic map and the named ones";
}
