#pragma once
// The tweak panel's windows of a developer sandbox as plain records: each
// window has a name and rows, a row either edits a tweak value of the
// state's group (a slider, a free edit or a drop-down) or is a button. The
// state keeps its windows and builds them on the panel when there is one;
// without a GUI the records alone are there (and the buttons can be
// pressed through the state, as a click would).

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ov::sb {

enum ePanelRowKind { PR_SLIDER, PR_FREE_EDIT, PR_DROP_DOWN, PR_BUTTON };

struct tPanelRow {
  ePanelRowKind kind = PR_SLIDER;
  std::string label;
  std::string value;  // the tweak value's name; empty for a button
  float range_min = 0.0f;
  float range_max = 1.0f;
  std::vector<std::string> choices;  // a drop-down's entries
  std::function<void()> on_press;    // a button's action

  static tPanelRow slider(std::string label, std::string value, float low, float high) {
    tPanelRow r;
    r.kind = PR_SLIDER;
    r.label = std::move(label);
    r.value = std::move(value);
    r.range_min = low;
    r.range_max = high;
    return r;
  }
  static tPanelRow free_edit(std::string label, std::string value) {
    tPanelRow r;
    r.kind = PR_FREE_EDIT;
    r.label = std::move(label);
    r.value = std::move(value);
    return r;
  }
  static tPanelRow drop_down(std::string label, std::string value,
                             std::vector<std::string> choices) {
    tPanelRow r;
    r.kind = PR_DROP_DOWN;
    r.label = std::move(label);
    r.value = std::move(value);
    r.choices = std::move(choices);
    return r;
  }
  static tPanelRow button(std::string label, std::function<void()> action) {
    tPanelRow r;
    r.kind = PR_BUTTON;
    r.label = std::move(label);
    r.on_press = std::move(action);
    return r;
  }
};

struct tPanelWindow {
  std::string name;
  std::vector<tPanelRow> rows;
};

// Where a sandbox's windows open: 200 wide, as high as their rows need
// (at most 300, the rest scrolls), stacked down the left edge from the top
// and on in a new column to the right when the next one would pass
// `bottom`, so the scene stays in view beside them.
struct tPanelPlace {
  int left = 0, top = 0, width = 200, height = 300;
};
inline std::vector<tPanelPlace> stack_windows(const std::vector<int>& heights, int bottom = 740) {
  constexpr int MARGIN = 10, GAP = 5, WIDTH = 200, MAX_HEIGHT = 300;
  std::vector<tPanelPlace> places;
  int left = MARGIN, top = MARGIN;
  for (int wanted : heights) {
    const int height = std::min(std::max(wanted, 60), MAX_HEIGHT);
    if (top > MARGIN && top + height > bottom) {
      left += WIDTH + GAP;
      top = MARGIN;
    }
    places.push_back({left, top, WIDTH, height});
    top += height + GAP;
  }
  return places;
}

}  // namespace ov::sb
