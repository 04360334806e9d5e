/*
 * Pushes scripted up and down changes into a ButtonEventQueue and checks the flags that apply
 * writes into a ButtonTables. One test replays a script frame by frame for a single button and
 * compares short text results; the other mixes several buttons with bad indexes. A frame is
 * whatever was pushed since the last apply, so the pushes come first and apply closes the frame.
 */
#include <gtest/gtest.h>
#include <string>
#include "ButtonEventQueue.h"

using namespace qInput;

namespace {
// One frame of button 3 written as "P" pressed, "R" released, "-" neither,
// followed by "h" when it is held after the frame.
std::string frame(ButtonEventQueue& q, ButtonTables& t) {
  q.apply(t);
  std::string s = t.pressed[3] ? "P" : (t.released[3] ? "R" : "-");
  return t.held[3] ? s + "h" : s;
}

struct tCase {
  const char* name;
  std::vector<std::vector<bool>> events_per_frame;  // changes of button 3
  std::vector<const char*> expected;
};
}  // namespace

TEST(ButtonEventQueue, OneChangePerFrameNothingLost) {
  const tCase cases[] = {
      {"press and hold", {{true}, {}, {false}}, {"Ph", "-h", "R"}},
      {"click between two frames", {{true, false}, {}}, {"Ph", "R"}},
      {"auto-repeat is one press", {{true, true, true}, {true}, {false}}, {"Ph", "-h", "R"}},
      {"release never seen pressed", {{false}, {}}, {"-", "-"}},
      {"press, release, press between frames",
       {{true, false, true}, {}, {}, {false}},
       {"Ph", "R", "Ph", "R"}},
      {"release then press again next frame",
       {{true}, {false}, {true}, {}},
       {"Ph", "R", "Ph", "-h"}},
  };
  // A click pushes true and false before one apply. The first frame reads "Ph", and the release
  // waits in the queue until the next frame gives "R".
  for (const tCase& c : cases) {
    ButtonEventQueue q;
    ButtonTables t(8);
    std::vector<std::string> got;
    for (const auto& events : c.events_per_frame) {
      for (bool down : events) q.push(3, down);
      got.push_back(frame(q, t));
    }
    while (got.size() < c.expected.size()) got.push_back(frame(q, t));
    EXPECT_EQ(got, std::vector<std::string>(c.expected.begin(), c.expected.end())) << c.name;
  }
}

TEST(ButtonEventQueue, ButtonsChangeIndependentlyAndOutOfRangeIsIgnored) {
  ButtonEventQueue q;
  ButtonTables t(4);
  q.push(0, true);
  q.push(1, true);
  q.push(0, false);
  // Indexes 9 and -1 lie outside the four buttons. They must not stay queued either, or empty()
  // would fail at the end.
  q.push(9, true);
  q.push(-1, true);
  q.apply(t);
  EXPECT_TRUE(t.pressed[0] && t.pressed[1]);
  q.apply(t);
  EXPECT_TRUE(t.released[0]);
  EXPECT_TRUE(t.held[1] && !t.pressed[1]);
  EXPECT_TRUE(q.empty());
}
