/*
 * Plays a list of input steps into SDL, so that a script can drive the game. The builder methods
 * and parse only append to steps_; no input is sent until tick, which hands the step at next_ to
 * run and moves on until a step has to wait. Keys, text and mouse go out as pushed SDL events, pad
 * steps set values on the virtual joysticks in pads_, and waits ask state_name_ or probe_. These
 * callbacks are looked up when a step runs, so they may be set after the steps are added. A
 * failure ends the script through is_done.
 */
#include "devices/ScriptedInput.h"
#include <SDL.h>
#include <qInput/KeyNames.h>
#include <qInput/SdlKeys.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include "common/TextFiles.h"

namespace ov {
namespace {
// The kinds that run tells apart. The SK_WAIT ones may hold the script over several ticks; the
// others finish in the tick that reaches them.
enum eStepKind {
  SK_KEY,
  SK_TEXT,
  SK_PLUG,
  SK_UNPLUG,
  SK_BUTTON,
  SK_AXIS,
  SK_MOUSE_MOVE,
  SK_MOUSE_BUTTON,
  SK_WINDOW_SIZE,
  SK_FULL_SCREEN,
  SK_WAIT_TICKS,
  SK_WAIT_UNTIL,
  SK_WAIT_STATE,
  SK_CALL,
  SK_GOTO_IF,
  SK_LABEL
};

// qInput's pad buttons as SDL controller buttons; -1 for the two triggers,
// which are axes.
constexpr int BUTTON_TO_SDL[] = {
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    -1,
    -1,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
};
constexpr int BUTTONS = static_cast<int>(sizeof BUTTON_TO_SDL / sizeof BUTTON_TO_SDL[0]);

// qInput's pad axes as SDL controller axes.
constexpr int AXIS_TO_SDL[] = {
    SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY,      SDL_CONTROLLER_AXIS_LEFTY,
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};
constexpr int AXES = 6;
constexpr int LEFT_TRIGGER = 4;

// Each side of zero has its own factor because the 16-bit range is lopsided: -1 gives -32768 and 1
// gives 32767, where a factor of 32768 would overflow. A stick at 0.5 gives 16384; a trigger at
// 0.5 becomes v = 0 and gives 0.
Sint16 raw_axis(float value, bool trigger) {
  // Without this the clamp below would turn NaN into 1, since comparisons with NaN are false and
  // std::min then returns its first argument.
  if (!(value == value)) value = 0.0f;  // NaN rests
  value = std::max(-1.0f, std::min(1.0f, value));
  // Triggers run -32768 (rest) .. 32767 on a virtual pad.
  const float v = trigger ? value * 2.0f - 1.0f : value;
  return static_cast<Sint16>(std::lround(v < 0 ? v * 32768.0f : v * 32767.0f));
}

void push_key(int scan_code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(qInput::sdl_scancode_of_key(scan_code));
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  SDL_PushEvent(&e);
}

void push_text(const std::string& utf8) {
  // SDL's text events carry at most 31 bytes; longer texts go in pieces,
  // cut before a continuation byte never.
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t n = std::min<std::size_t>(utf8.size() - at, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    // Backs off while the next piece would begin inside a character: with 30 ASCII bytes and then
    // a two-byte letter, n falls from 31 to 30 and the letter goes whole into the second piece.
    // Stopping at 1 keeps the outer loop moving even on malformed text.
    while (n > 1 && at + n < utf8.size() &&
           (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80)
      --n;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::copy(utf8.begin() + static_cast<long>(at), utf8.begin() + static_cast<long>(at + n),
              e.text.text);
    SDL_PushEvent(&e);
    at += n;
  }
}

void push_mouse_motion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  SDL_PushEvent(&e);
}

// The button indexes the table directly, so the caller must keep it in 0..4, as run does.
void push_mouse_button(int button, bool down) {
  static constexpr Uint8 SDL_BUTTONS[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE,
                                          SDL_BUTTON_X1, SDL_BUTTON_X2};
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTONS[button];
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

// The newest window of the process: the game has one. SDL numbers its
// windows from 1 and never reuses a number.
SDL_Window* game_window() {
  SDL_Window* newest = nullptr;
  // Goes on after a hit, as the highest number is the newest window: with 1 and 3 open the result
  // is 3. With none found it is null, which run reports as a failure.
  for (Uint32 id = 1; id < 256; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) newest = window;
  }
  return newest;
}

// A key given as a decimal code or a key name.
bool parse_key(const std::string& word, int& code) {
  // Digits are read as a code first, so the word 1 means code 1 and not a key named 1. An
  // out-of-range number such as 300 is refused without trying the names.
  if (!word.empty() &&
      std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    if (word.size() > 3) return false;
    code = std::atoi(word.c_str());
    return code <= 255;
  }
  for (int k = 0; k < 256; ++k) {
    if (qInput::get_key_name(k) == word && word != "???") {
      code = k;
      return true;
    }
  }
  return false;
}

// Takes digits with an optional minus, at most 9 characters in all, so atoi cannot overflow an
// int. The value is written even when it is out of range, so callers must look at the result
// first.
bool parse_int(const std::string& word, int low, int high, int& value) {
  if (word.empty() || word.size() > 9) return false;
  std::size_t i = word[0] == '-' ? 1 : 0;
  if (i == word.size()) return false;
  for (std::size_t j = i; j < word.size(); ++j) {
    if (word[j] < '0' || word[j] > '9') return false;
  }
  value = std::atoi(word.c_str());
  return value >= low && value <= high;
}
}  // namespace

// One entry of the script. Kinds share fields: a mouse move keeps dx in code and dy in pad, a
// window size its width in code and height in pad, and full screen uses down. The progress in
// waited needs no reset, because jumps only go forward and a passed step does not run again.
struct ScriptedInput::tStep {
  eStepKind kind = SK_CALL;
  int pad = 0;
  int code = 0;  // key, button or axis
  bool down = false;
  float value = 0.0f;
  int ticks = 0;  // wait length or limit
  int waited = 0;
  std::string text;  // typed text, pad name, awaited state or condition
  Condition condition;
  std::function<void()> action;
};

// A virtual joystick, attached and opened by the constructor. A null handle means not plugged,
// whether attaching failed or unplug ran. As desc.name points into name, the object must not move;
// pads_ holds it by pointer, so a growing vector leaves it in place.
struct ScriptedInput::tPad {
  explicit tPad(const std::string& pad_name) : name(pad_name) {
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.vendor_id = 0x1209;
    // SDL keys a pad's layout and name by vendor and product: one product
    // per name, so each scripted pad shows the name it was given.
    unsigned hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    desc.product_id = static_cast<Uint16>(0x4000 | (hash & 0x3FFF));
    desc.name = name.c_str();
    // Buttons and axes take the numbers of SDL's controller enums, so the entries of BUTTON_TO_SDL
    // and AXIS_TO_SDL serve directly as joystick indexes.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return;
    instance = SDL_JoystickGetDeviceInstanceID(index);
    handle = SDL_JoystickOpen(index);
    // A raw value of 0 would mean a half-pulled trigger (see raw_axis), so both are put at rest.
    SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  }
  ~tPad() { unplug(); }
  bool plugged() const { return handle != nullptr; }
  void unplug() {
    if (!handle) return;
    // Detaching needs a device index, and indexes shift as devices come and go, so the current one
    // is found through the instance id, which stays the same.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
    SDL_JoystickClose(handle);
    // Makes a later call do nothing, such as the destructor's after an unplug step.
    handle = nullptr;
  }

  std::string name;  // outlives desc.name's use
  SDL_VirtualJoystickDesc desc{};
  SDL_JoystickID instance = -1;
  SDL_Joystick* handle = nullptr;
};

// Holds SDL's joystick subsystems for the device's own life, so its pads'
// handles stay valid whenever the game's input manager shuts its share down.
ScriptedInput::ScriptedInput()
    : sdl_started_(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0) {}

// The pads go first because their destructors call SDL; left to member destruction they would run
// after the subsystems are released. SDL counts the users of a subsystem, so only a successful
// start is paired with a quit.
ScriptedInput::~ScriptedInput() {
  pads_.clear();
  if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

ScriptedInput& ScriptedInput::add(tStep step) {
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::key_down(int scan_code) {
  tStep s;
  s.kind = SK_KEY;
  s.code = scan_code;
  s.down = true;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::key_up(int scan_code) {
  tStep s;
  s.kind = SK_KEY;
  s.code = scan_code;
  return add(std::move(s));
}

// The press and the start of the wait fall in one tick; the next tick finds the wait served and
// releases the key. Without the wait both events would go out together, and code that looks at key
// states once per frame could miss the press. Steps behind the tap go on in the releasing tick.
ScriptedInput& ScriptedInput::tap_key(int scan_code) {
  return key_down(scan_code).wait_ticks(1).key_up(scan_code);
}

ScriptedInput& ScriptedInput::type_text(const std::string& utf8) {
  tStep s;
  s.kind = SK_TEXT;
  s.text = utf8;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::plug_pad(const std::string& name) {
  tStep s;
  s.kind = SK_PLUG;
  s.text = name;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::unplug_pad(int pad) {
  tStep s;
  s.kind = SK_UNPLUG;
  s.pad = pad;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::pad_button(int pad, int button, bool down) {
  tStep s;
  s.kind = SK_BUTTON;
  s.pad = pad;
  s.code = button;
  s.down = down;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::tap_pad_button(int pad, int button) {
  return pad_button(pad, button, true).wait_ticks(1).pad_button(pad, button, false);
}

ScriptedInput& ScriptedInput::pad_axis(int pad, int axis, float value) {
  tStep s;
  s.kind = SK_AXIS;
  s.pad = pad;
  s.code = axis;
  s.value = value;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::mouse_move(int dx, int dy) {
  tStep s;
  s.kind = SK_MOUSE_MOVE;
  s.code = dx;
  s.pad = dy;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::mouse_button(int button, bool down) {
  tStep s;
  s.kind = SK_MOUSE_BUTTON;
  s.code = button;
  s.down = down;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::click(int button) {
  return mouse_button(button, true).wait_ticks(1).mouse_button(button, false);
}

ScriptedInput& ScriptedInput::resize_window(int width, int height) {
  tStep s;
  s.kind = SK_WINDOW_SIZE;
  s.code = width;
  s.pad = height;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::set_full_screen(bool full_screen) {
  tStep s;
  s.kind = SK_FULL_SCREEN;
  s.down = full_screen;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::wait_ticks(int ticks) {
  tStep s;
  s.kind = SK_WAIT_TICKS;
  s.ticks = std::max(0, ticks);
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::wait_until(std::string what, Condition condition, int max_ticks) {
  tStep s;
  s.kind = SK_WAIT_UNTIL;
  s.text = std::move(what);
  s.condition = std::move(condition);
  s.ticks = max_ticks;
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::wait_for_state(std::string state, int max_ticks) {
  tStep s;
  s.kind = SK_WAIT_STATE;
  s.text = std::move(state);
  s.ticks = max_ticks;
  return add(std::move(s));
}

// Serves both the button steps and the pad answers. Buttons 6 and 7 are the triggers, which have
// no SDL button: down pulls the axis fully (32767) and up returns it to rest (-32768).
void ScriptedInput::set_pad_button(int pad_number, int button, bool down) {
  tPad* pad = pad_at(pad_number);
  if (!pad) return;
  if (button < 0 || button >= BUTTONS) {
    fail("no pad button " + std::to_string(button));
  } else if (BUTTON_TO_SDL[button] < 0) {
    const int axis =
        button == 6 ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    SDL_JoystickSetVirtualAxis(pad->handle, axis, raw_axis(down ? 1.0f : 0.0f, true));
  } else {
    SDL_JoystickSetVirtualButton(pad->handle, BUTTON_TO_SDL[button], down ? 1 : 0);
  }
}

ScriptedInput& ScriptedInput::answer_until(std::string answered, int scan_code, std::string goal,
                                           int max_ticks) {
  return answer_with(
      std::move(answered), [scan_code](bool down) { push_key(scan_code, down); }, std::move(goal),
      max_ticks);
}

ScriptedInput& ScriptedInput::answer_pad_until(std::string answered, int pad, int button,
                                               std::string goal, int max_ticks) {
  return answer_with(
      std::move(answered), [this, pad, button](bool down) { set_pad_button(pad, button, down); },
      std::move(goal), max_ticks);
}

// Builds the condition behind both answer methods; press(true) and press(false) send the key or
// button down and up. With a state first seen at 0 ms and a tick every 16 ms, the press comes at
// 400 ms and the release at 416 ms, where a new count starts if the state is still on top.
ScriptedInput& ScriptedInput::answer_with(std::string answered, std::function<void(bool)> press,
                                          std::string goal, int max_ticks) {
  struct tAnswer {
    std::chrono::steady_clock::time_point since;
    std::string top;  // the answered state seen since `since`
    bool held = false;
  };
  // Shared so that copies of the condition, which std::function may make, work on the same
  // progress.
  auto answer = std::make_shared<tAnswer>();
  // Several states may be answered alike: "AppStatistic,TournamentHQ".
  std::vector<std::string> names;
  std::istringstream list(answered);
  for (std::string name; std::getline(list, name, ',');)
    if (!name.empty()) names.push_back(name);
  return wait_until(
      "state " + goal + " answering " + answered,
      [this, answer, names, press, goal] {
        const std::string top = state_name_ ? state_name_() : std::string();
        // Releases before the goal is checked; the other way round, the step could end with the
        // key still down.
        if (answer->held) {
          press(false);
          answer->held = false;
        }
        if (top == goal) return true;
        const auto now = std::chrono::steady_clock::now();
        // Leaving the answered states forgets the time, and going from one of them to another
        // starts it anew, so the 400 ms must pass in a single state.
        if (std::find(names.begin(), names.end(), top) == names.end()) {
          answer->top.clear();
        } else if (answer->top != top) {
          answer->top = top;
          answer->since = now;
        } else if (now - answer->since >= std::chrono::milliseconds(400)) {
          press(true);
          answer->held = true;
          // An empty top makes the next tick start a new count, so a screen that is slow to react
          // is not pressed again at once.
          answer->top.clear();
        }
        return false;
      },
      max_ticks);
}

ScriptedInput& ScriptedInput::goto_if(std::string situation, std::string label) {
  tStep s;
  s.kind = SK_GOTO_IF;
  s.text = std::move(label);
  s.condition = [this, situation] { return probe_ && probe_(situation); };
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::label(std::string name) {
  tStep s;
  s.kind = SK_LABEL;
  s.text = std::move(name);
  return add(std::move(s));
}

ScriptedInput& ScriptedInput::call(std::function<void()> action) {
  tStep s;
  s.kind = SK_CALL;
  s.action = std::move(action);
  return add(std::move(s));
}

// An unplugged pad keeps its place in pads_, so that the numbers of the others hold; the size of
// the list is therefore not the answer.
int ScriptedInput::get_plugged_pad_count() const {
  return static_cast<int>(
      std::count_if(pads_.begin(), pads_.end(), [](const auto& p) { return p && p->plugged(); }));
}

// Nothing clears failed_, so steps added afterwards do not run. As ticks_ grows at the end of a
// tick, a failure in the first one reads "tick 0".
void ScriptedInput::fail(const std::string& why) {
  failed_ = true;
  failure_ = "tick " + std::to_string(ticks_) + ": " + why;
}

ScriptedInput::tPad* ScriptedInput::pad_at(int pad) {
  if (pad < 0 || pad >= static_cast<int>(pads_.size()) || !pads_[pad]->plugged()) {
    fail("no plugged pad " + std::to_string(pad));
    return nullptr;
  }
  return pads_[static_cast<std::size_t>(pad)].get();
}

// A script without steps is done from the start. Steps appended after the last one has run make it
// go on, as next_ then points at the first of them.
bool ScriptedInput::is_done() const {
  return next_ >= steps_.size() || failed_;
}

// Steps that need no wait run in order within one tick. The loop also ends once a step has failed,
// whatever run returned, and ticks_ counts only ticks that began with something left to run.
void ScriptedInput::tick() {
  if (is_done()) return;
  while (!is_done() && run(steps_[next_])) ++next_;
  ++ticks_;
}

bool ScriptedInput::run(tStep& step) {
  switch (step.kind) {
    case SK_KEY:
      push_key(step.code, step.down);
      return true;
    case SK_TEXT:
      push_text(step.text);
      return true;
    case SK_PLUG: {
      auto pad = std::make_unique<tPad>(step.text);
      if (!pad->plugged()) fail(std::string("cannot plug a pad: ") + SDL_GetError());
      pads_.push_back(std::move(pad));
      return true;
    }
    case SK_UNPLUG:
      if (tPad* pad = pad_at(step.pad)) pad->unplug();
      return true;
    case SK_BUTTON:
      set_pad_button(step.pad, step.code, step.down);
      return true;
    case SK_AXIS: {
      tPad* pad = pad_at(step.pad);
      if (!pad) return true;
      if (step.code < 0 || step.code >= AXES) {
        fail("no pad axis " + std::to_string(step.code));
      } else {
        SDL_JoystickSetVirtualAxis(pad->handle, AXIS_TO_SDL[step.code],
                                   raw_axis(step.value, step.code >= LEFT_TRIGGER));
      }
      return true;
    }
    case SK_MOUSE_MOVE:
      push_mouse_motion(step.code, step.pad);
      return true;
    case SK_MOUSE_BUTTON:
      if (step.code < 0 || step.code > 4)
        fail("no mouse button " + std::to_string(step.code));
      else
        push_mouse_button(step.code, step.down);
      return true;
    case SK_WINDOW_SIZE:
    case SK_FULL_SCREEN: {
      SDL_Window* window = game_window();
      if (!window) {
        fail("no window");
      } else if (step.kind == SK_WINDOW_SIZE) {
        SDL_SetWindowSize(window, step.code, step.pad);
      } else if (SDL_SetWindowFullscreen(window, step.down ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
                 0) {
        fail(std::string("cannot switch full screen: ") + SDL_GetError());
      }
      return true;
    }
    case SK_WAIT_TICKS:
      // With ticks = 2 the step ends two ticks (waited 1, then 2) and passes in the third, where
      // the following step runs too.
      if (step.waited >= step.ticks) return true;
      ++step.waited;
      return false;
    case SK_WAIT_UNTIL:
    case SK_WAIT_STATE: {
      bool met = false;
      if (step.kind == SK_WAIT_UNTIL) {
        met = step.condition && step.condition();
      } else {
        met = state_name_ && state_name_() == step.text;
      }
      if (met) return true;
      // Comes after the condition, so one that is met at the last test still counts. A limit of 2
      // gives three tests, two that wait and a third that fails the script; a limit of 0 gives
      // one.
      if (step.waited >= step.ticks) {
        fail((step.kind == SK_WAIT_STATE ? "state " : "condition ") + step.text +
             " not reached in " + std::to_string(step.ticks) + " ticks" +
             (step.kind == SK_WAIT_STATE && state_name_ ? " (top: " + state_name_() + ")" : ""));
        return true;
      }
      ++step.waited;
      return false;
    }
    case SK_CALL:
      if (step.action) step.action();
      return true;
    case SK_GOTO_IF: {
      if (!step.condition || !step.condition()) return true;
      // On after the first later label of that name.
      const auto later =
          std::find_if(steps_.begin() + static_cast<std::ptrdiff_t>(next_) + 1, steps_.end(),
                       [&](const tStep& s) { return s.kind == SK_LABEL && s.text == step.text; });
      // The jump sets next_ to the label itself; tick then adds one, which steps over it.
      if (later == steps_.end())
        fail("no label " + step.text + " after the jump");
      else
        next_ = static_cast<std::size_t>(later - steps_.begin());
      return true;
    }
    case SK_LABEL:
      return true;
  }
  return true;
}

bool ScriptedInput::load_file(const std::string& path, std::string& error) {
  std::string text;
  if (!read_text_file(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  if (parse(text, error)) return true;
  error = path + ": " + error;
  return false;
}

bool ScriptedInput::parse(const std::string& text, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  std::vector<tStep> saved;
  // The step methods append to steps_, so it is emptied first and collects the new steps alone;
  // refuse drops them by swapping the old list back. On success they are joined behind the old
  // steps, whose positions do not change, so next_ stays right in a script already under way.
  saved.swap(steps_);
  auto refuse = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    steps_.swap(saved);
    return false;
  };
  // Each jump's line, 0 once a later line holds its label.
  std::vector<std::pair<int, std::string>> jumps;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t hash = line.find('#');
    std::string body = line.substr(0, hash);
    std::istringstream words(body);
    std::string verb;
    if (!(words >> verb)) continue;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    int a = 0, b = 0, key = 0;
    if (verb == "key_down" || verb == "key_up" || verb == "tap") {
      if (args.size() != 1 || !parse_key(args[0], key)) return refuse("a key is expected");
      if (verb == "key_down")
        key_down(key);
      else if (verb == "key_up")
        key_up(key);
      else
        tap_key(key);
    } else if (verb == "text") {
      // Taken from the line and not from args or body, so inner spaces and a # are typed as they
      // stand. One character after the verb is skipped as the separator; a second space would be
      // typed.
      const std::size_t at = line.find("text") + 4;
      std::string typed = at < line.size() ? line.substr(at + 1) : std::string();
      type_text(typed);
    } else if (verb == "plug") {
      std::string name;
      for (const std::string& w : args) name += (name.empty() ? "" : " ") + w;
      plug_pad(name.empty() ? "Scripted Pad" : name);
    } else if (verb == "unplug") {
      if (args.size() != 1 || !parse_int(args[0], 0, 63, a)) return refuse("a pad is expected");
      unplug_pad(a);
    } else if (verb == "button" || verb == "press") {
      const bool tap = verb == "press";
      if (args.size() != (tap ? 2u : 3u) || !parse_int(args[0], 0, 63, a) ||
          !parse_int(args[1], 0, BUTTONS - 1, b))
        return refuse("a pad and a button are expected");
      if (tap) {
        tap_pad_button(a, b);
      } else if (args[2] == "down" || args[2] == "up") {
        pad_button(a, b, args[2] == "down");
      } else {
        return refuse("down or up is expected");
      }
    } else if (verb == "axis") {
      char* end = nullptr;
      if (args.size() != 3 || !parse_int(args[0], 0, 63, a) || !parse_int(args[1], 0, AXES - 1, b))
        return refuse("a pad, an axis and a value are expected");
      const float v = std::strtof(args[2].c_str(), &end);
      // The end checks refuse an empty number and leftovers such as 0.5x. The negated range test
      // also refuses nan, which strtof accepts, because its comparisons are false.
      if (end == args[2].c_str() || *end != '\0' || !(v >= -1.0f && v <= 1.0f))
        return refuse("an axis value from -1 to 1 is expected");
      pad_axis(a, b, v);
    } else if (verb == "mouse_move") {
      if (args.size() != 2 || !parse_int(args[0], -100000, 100000, a) ||
          !parse_int(args[1], -100000, 100000, b))
        return refuse("two distances are expected");
      mouse_move(a, b);
    } else if (verb == "mouse" || verb == "click") {
      const bool tap = verb == "click";
      if (tap && args.empty()) args.push_back("0");
      if (args.size() != (tap ? 1u : 2u) || !parse_int(args[0], 0, 4, a))
        return refuse("a mouse button is expected");
      if (tap) {
        click(a);
      } else if (args[1] == "down" || args[1] == "up") {
        mouse_button(a, args[1] == "down");
      } else {
        return refuse("down or up is expected");
      }
    } else if (verb == "window") {
      if (args.size() != 2 || !parse_int(args[0], 64, 16384, a) ||
          !parse_int(args[1], 64, 16384, b))
        return refuse("a width and a height from 64 to 16384 are expected");
      resize_window(a, b);
    } else if (verb == "fullscreen") {
      if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
        return refuse("on or off is expected");
      set_full_screen(args[0] == "on");
    } else if (verb == "wait") {
      if (args.size() != 1 || !parse_int(args[0], 0, 1000000, a))
        return refuse("a number of ticks is expected");
      wait_ticks(a);
    } else if (verb == "wait_ms") {
      if (args.size() != 1 || !parse_int(args[0], 0, 600000, a))
        return refuse("a number of milliseconds is expected");
      // Real time from the step's first tick: fades and logos run on it.
      auto since = std::make_shared<std::chrono::steady_clock::time_point>();
      const std::chrono::milliseconds span(a);
      // The tick limit leaves room for the longest span: 600000 ms would run into it only above
      // some 1666 ticks per second.
      wait_until(
          std::to_string(a) + " ms",
          [since, span] {
            const auto now = std::chrono::steady_clock::now();
            if (*since == std::chrono::steady_clock::time_point()) *since = now;
            return now - *since >= span;
          },
          1000000);
    } else if (verb == "answer" && args.size() >= 2 && args[1] == "pad") {
      // This branch must stay ahead of the plain answer, which would read the word pad as a key
      // name.
      int limit = DEFAULT_WAIT_TICKS;
      if (args.size() < 6 || args.size() > 7 || args[4] != "until" ||
          !parse_int(args[2], 0, 63, a) || !parse_int(args[3], 0, BUTTONS - 1, b) ||
          (args.size() == 7 && !parse_int(args[6], 0, 1000000, limit)))
        return refuse("answer NAME pad PAD BUTTON until GOAL [MAX_TICKS] is expected");
      answer_pad_until(args[0], a, b, args[5], limit);
    } else if (verb == "answer") {
      int limit = DEFAULT_WAIT_TICKS;
      if (args.size() < 4 || args.size() > 5 || args[2] != "until" || !parse_key(args[1], key) ||
          (args.size() == 5 && !parse_int(args[4], 0, 1000000, limit)))
        return refuse("answer NAME KEY until GOAL [MAX_TICKS] is expected");
      answer_until(args[0], key, args[3], limit);
    } else if (verb == "goto_if") {
      if (args.size() != 2) return refuse("goto_if SITUATION LABEL is expected");
      goto_if(args[0], args[1]);
      // Kept with its line, so that a missing label is refused at parsing and not found in the
      // middle of a run.
      jumps.emplace_back(number, args[1]);
    } else if (verb == "label") {
      if (args.size() != 1) return refuse("a label name is expected");
      label(args[0]);
      for (auto& jump : jumps)
        if (jump.second == args[0]) jump.first = 0;
    } else if (verb == "until") {
      int limit = DEFAULT_WAIT_TICKS;
      if (args.empty() || args.size() > 2 ||
          (args.size() == 2 && !parse_int(args[1], 0, 1000000, limit)))
        return refuse("until NAME [MAX_TICKS] is expected");
      const std::string name = args[0];
      // The name is not checked here: one for which the probe stays false fails the script when
      // the limit runs out.
      wait_until(
          name, [this, name] { return probe_ && probe_(name); }, limit);
    } else if (verb == "state") {
      if (args.empty() || args.size() > 2) return refuse("a state name is expected");
      int limit = DEFAULT_WAIT_TICKS;
      if (args.size() == 2 && !parse_int(args[1], 0, 1000000, limit))
        return refuse("a number of ticks is expected");
      wait_for_state(args[0], limit);
    } else {
      return refuse("unknown step " + verb);
    }
  }
  for (const auto& jump : jumps)
    if (jump.first != 0) {
      // refuse reports number, which stands at the last line by now, so it is set back to the
      // jump's.
      number = jump.first;
      return refuse("no later label " + jump.second);
    }
  saved.insert(saved.end(), std::make_move_iterator(steps_.begin()),
               std::make_move_iterator(steps_.end()));
  steps_.swap(saved);
  return true;
}

}  // namespace ov
