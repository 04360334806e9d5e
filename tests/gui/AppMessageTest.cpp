// Application messages: dispatch order and changes during a dispatch, the
// gate of GUI states, keys and pad buttons into messages.
#include "gui/AppGuiBaseState.h"
#include "gui/AppMessage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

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
  d.dispatch(ov::AppMessage(ov::AM_CONFIRM, nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "c:0"}));
  log.clear();
  d.dispatch(ov::AppMessage(ov::AM_BACK, nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "c:2", "late:2"}));
  EXPECT_FALSE(d.remove_listener(&b));
  EXPECT_TRUE(d.remove_listener(&a));
  EXPECT_EQ(d.get_listener_count(), 2u);
}

TEST(AppMessages, TheGateFollowsTheTopStatesFlag) {
  qapf::BasicApplicationState plain("Sandbox");
  ov::AppGuiBaseState menu("Menu", "", true);
  EXPECT_TRUE(ov::app_message_gate_open(nullptr));
  EXPECT_TRUE(ov::app_message_gate_open(&plain));
  EXPECT_TRUE(ov::app_message_gate_open(&menu));
  menu.set_confirm_and_back(false);
  EXPECT_FALSE(ov::app_message_gate_open(&menu));

  EXPECT_EQ(ov::app_message_for_key(28), ov::AM_CONFIRM);
  EXPECT_EQ(ov::app_message_for_key(1), ov::AM_BACK);
  EXPECT_EQ(ov::app_message_for_key(57), -1);
}

TEST(AppMessages, APadButtonRaisesOneMessagePerMatchingMap) {
  const auto* map1 = reinterpret_cast<const ov::DeviceMap*>(0x10);
  const auto* map2 = reinterpret_cast<const ov::DeviceMap*>(0x20);
  const auto* other = reinterpret_cast<const ov::DeviceMap*>(0x30);
  const std::vector<ov::tPadMessageMap> maps = {
      {map1, true, 1, 9}, {other, false, 1, 9}, {map2, true, 1, 1}};
  const std::vector<ov::AppMessage> m = ov::app_messages_for_pad_button(1, maps);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].type, ov::AM_CONFIRM);
  EXPECT_EQ(m[0].device_map, map1);
  EXPECT_EQ(m[1].type, ov::AM_CONFIRM);  // map2: continue and pause on one button
  EXPECT_EQ(m[2].type, ov::AM_BACK);
  EXPECT_EQ(m[2].device_map, map2);
  EXPECT_FALSE(m[0].flag);
  EXPECT_EQ(ov::app_messages_for_pad_button(9, maps).size(), 1u);
  EXPECT_TRUE(ov::app_messages_for_pad_button(4, maps).empty());
}

}  // namespace
