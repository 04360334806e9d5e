// Application messages: dispatch order and changes during a dispatch, the
// gate of GUI states, keys and pad buttons into messages.
#include "gui/AppGuiBaseState.h"
#include "gui/AppMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Writes "name:type" into a log that several recorders share, so the order of the entries is the
// order of delivery. The optional hook runs after the entry is written, which lets a test change
// the dispatcher in the middle of a dispatch.
struct Recorder : ov::AppMessageListener {
  Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void on_app_message(const ov::AppMessage& m) override {
    log.push_back(name + ":" + std::to_string(m.type));
    if (then) then();
  }
  std::vector<std::string>& log;
  std::string name;
  std::function<void()> then;
};

// The dispatcher refuses a listener it already holds and a null one, so b is heard once at most.
TEST(AppMessages, GoToListenersInOrderAndChangesWaitForTheNextDispatch) {
  std::vector<std::string> log;
  Recorder a(log, "a"), b(log, "b"), c(log, "c"), late(log, "late");
  ov::AppMessageDispatcher d;
  EXPECT_TRUE(d.add_listener(&a));
  EXPECT_TRUE(d.add_listener(&b));
  EXPECT_TRUE(d.add_listener(&c));
  EXPECT_FALSE(d.add_listener(&b));
  EXPECT_FALSE(d.add_listener(nullptr));
  // a removes b and adds late while it hears the message.
  a.then = [&] {
    d.remove_listener(&b);
    d.add_listener(&late);
    a.then = nullptr;
  };
  // The two changes act differently: b, removed before its turn, is skipped in this same dispatch,
  // while late, added at the same moment, hears nothing until the next one.
  d.dispatch(ov::AppMessage(ov::AM_CONFIRM, nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "c:0"}));
  log.clear();
  d.dispatch(ov::AppMessage(ov::AM_BACK, nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "c:2", "late:2"}));
  // b left during the first dispatch, so removing it again reports false. With a gone too, c and
  // late remain.
  EXPECT_FALSE(d.remove_listener(&b));
  EXPECT_TRUE(d.remove_listener(&a));
  EXPECT_EQ(d.get_listener_count(), 2u);
}

// No state at all, or a state without the flag, leaves the gate open; a GUI state closes it by
// switching the flag off.
TEST(AppMessages, TheGateFollowsTheTopStatesFlag) {
  qapf::BasicApplicationState plain("Sandbox");
  ov::AppGuiBaseState menu("Menu", "", true);
  EXPECT_TRUE(ov::app_message_gate_open(nullptr));
  EXPECT_TRUE(ov::app_message_gate_open(&plain));
  EXPECT_TRUE(ov::app_message_gate_open(&menu));
  menu.set_confirm_and_back(false);
  EXPECT_FALSE(ov::app_message_gate_open(&menu));
}

// Return and Escape are a keyboard's fixed keys, whatever its map;
// "continue" and "pause" a pad's mapped actions, both where one button
// stands for both.
TEST(AppMessages, AReleasedKeyOrButtonRaisesItsDevicesMessages) {
  // The kind stays at its default, which counts as a key. The map holds neither 28 nor 1, so the
  // messages those two raise below can't come from a mapped action.
  const auto key = [](int code) {
    ov::tDeviceEvent event;
    event.code = code;
    return ov::translate(event, {{ov::IA_CONTINUE, 57}, {ov::IA_PAUSE, 25}});
  };
  EXPECT_EQ(ov::app_messages_of(key(28)), (std::vector<int>{ov::AM_CONFIRM}));
  EXPECT_EQ(ov::app_messages_of(key(1)), (std::vector<int>{ov::AM_BACK}));
  EXPECT_TRUE(ov::app_messages_of(key(57)).empty()) << "a keyboard's continue is no message";
  EXPECT_TRUE(ov::app_messages_of(key(30)).empty());

  // Takes the map as an argument because, unlike for a key, the result for a button depends on it.
  const auto button = [](int code, std::map<int, int> codes) {
    ov::tDeviceEvent event;
    event.kind = ov::DE_BUTTON;
    event.code = code;
    return ov::translate(event, codes);
  };
  const std::map<int, int> pad = {{ov::IA_CONTINUE, 1}, {ov::IA_PAUSE, 9}};
  EXPECT_EQ(ov::app_messages_of(button(1, pad)), (std::vector<int>{ov::AM_CONFIRM}));
  EXPECT_EQ(ov::app_messages_of(button(9, pad)), (std::vector<int>{ov::AM_BACK}));
  EXPECT_TRUE(ov::app_messages_of(button(4, pad)).empty());
  EXPECT_TRUE(ov::app_messages_of(button(28, pad)).empty()) << "button 28 is no Return";
  // One button on both actions raises both messages, the confirmation first.
  const std::map<int, int> shared = {{ov::IA_CONTINUE, 1}, {ov::IA_PAUSE, 1}};
  EXPECT_EQ(ov::app_messages_of(button(1, shared)),
            (std::vector<int>{ov::AM_CONFIRM, ov::AM_BACK}));
}

}  // namespace
