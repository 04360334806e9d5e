#pragma once
// A scripted input device inside the process, for end-to-end tests: a list
// of steps (keys, typed text, pads plugged in and out, pad buttons and
// axes, waits) run tick by tick. It feeds SDL itself (events for keys and
// text, SDL's virtual joysticks for pads), so the game reads it through the
// same input manager as real devices. Waits count ticks or test a condition
// once per tick, such as a state becoming the top state; nothing sleeps. A
// wait that runs out of ticks fails the script and stops it.
//
// Call tick() once per frame before the input manager's update. The device
// holds SDL's joystick and game-controller subsystems while it lives. Pad numbers
// are the order of plug steps (0, 1, ...); buttons and axes are in qInput's
// pad layout (button 1 south, 2 east, 9 start, ...; axis 2 left stick y, 3
// left stick x), so a script speaks the numbers of the key maps.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ov {

class ScriptedInput {
 public:
  using Condition = std::function<bool()>;
  using StateName = std::function<std::string()>;
  // Whether a named situation of the running game holds (false for a name
  // it does not know).
  using Probe = std::function<bool(const std::string&)>;
  // Ticks a wait for a condition or a state may last unless told otherwise.
  static constexpr int DEFAULT_WAIT_TICKS = 6000;

  ScriptedInput();
  // Unplugs the pads it plugged in.
  ~ScriptedInput();
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  // Where the name of the top state comes from (the application).
  void set_state_name(StateName state_name) { state_name_ = std::move(state_name); }
  // What `until NAME` asks (the application).
  void set_probe(Probe probe) { probe_ = std::move(probe); }

  // Steps, appended; each returns the device for chaining.
  ScriptedInput& key_down(int scan_code);
  ScriptedInput& key_up(int scan_code);
  // Down in this tick, up in the next.
  ScriptedInput& tap_key(int scan_code);
  ScriptedInput& type_text(const std::string& utf8);
  ScriptedInput& plug_pad(const std::string& name = "Scripted Pad");
  ScriptedInput& unplug_pad(int pad);
  ScriptedInput& pad_button(int pad, int button, bool down);
  ScriptedInput& tap_pad_button(int pad, int button);
  // value -1..1 (triggers 0..1).
  ScriptedInput& pad_axis(int pad, int axis, float value);
  // Relative mouse motion in pixels; mouse buttons 0 left, 1 right,
  // 2 middle.
  ScriptedInput& mouse_move(int dx, int dy);
  ScriptedInput& mouse_button(int button, bool down);
  ScriptedInput& click(int button = 0);
  // The game's window (the newest window of the process) resized, as a
  // window manager does, and switched to or from full screen on the
  // desktop's size.
  ScriptedInput& resize_window(int width, int height);
  ScriptedInput& set_full_screen(bool full_screen);
  ScriptedInput& wait_ticks(int ticks);
  ScriptedInput& wait_until(std::string what, Condition condition,
                            int max_ticks = DEFAULT_WAIT_TICKS);
  ScriptedInput& wait_for_state(std::string state, int max_ticks = DEFAULT_WAIT_TICKS);
  // Waits for the state `goal`; whenever the state `answered` has been on
  // top for 400 ms meanwhile, taps the key (screens that come a varying
  // number of times, such as the statistics between a match's periods).
  // `answered` may name several states, separated by commas.
  ScriptedInput& answer_until(std::string answered, int scan_code, std::string goal,
                              int max_ticks = DEFAULT_WAIT_TICKS);
  // The same with a pad's button (pressed in one tick, let go in the next).
  ScriptedInput& answer_pad_until(std::string answered, int pad, int button, std::string goal,
                                  int max_ticks = DEFAULT_WAIT_TICKS);
  ScriptedInput& call(std::function<void()> action);
  // When the probe says the situation holds, the script goes on after the
  // next label of that name (forward only; a label at the end ends the
  // script, done); otherwise with the next step. A script can so play on
  // until something is over.
  ScriptedInput& goto_if(std::string situation, std::string label);
  ScriptedInput& label(std::string name);

  // Reads a script text, one step a line ('#' starts a comment):
  //   key_down K | key_up K | tap K     K: scan code or key name ("Return")
  //   text WORDS                       the rest of the line, typed
  //   plug [NAME] | unplug PAD
  //   button PAD BUTTON down|up | press PAD BUTTON | axis PAD AXIS VALUE
  //   mouse_move DX DY | mouse BUTTON down|up | click [BUTTON]
  //   window WIDTH HEIGHT | fullscreen on|off
  //   wait TICKS | wait_ms MILLISECONDS | state NAME [MAX_TICKS]
  //   answer NAME[,NAME...] KEY until GOAL [MAX_TICKS]
  //   answer NAME[,NAME...] pad PAD BUTTON until GOAL [MAX_TICKS]
  //   until NAME [MAX_TICKS]            a situation of the game, see set_probe
  //   goto_if SITUATION LABEL | label LABEL   a jump forward, see goto_if
  // Appends the steps; false with the line's number and reason otherwise
  // (nothing appended then).
  bool parse(const std::string& text, std::string& error);
  // The same for a script file (at most 1 MB); a file that cannot be read
  // is refused with its path.
  bool load_file(const std::string& path, std::string& error);

  // Runs the steps due in this tick.
  void tick();
  bool is_done() const;
  bool has_failed() const { return failed_; }
  const std::string& get_failure() const { return failure_; }
  // Ticks run so far.
  long get_tick() const { return ticks_; }
  int get_plugged_pad_count() const;

 private:
  struct tStep;
  struct tPad;
  ScriptedInput& add(tStep step);
  ScriptedInput& answer_with(std::string answered, std::function<void(bool down)> press,
                             std::string goal, int max_ticks);
  void set_pad_button(int pad, int button, bool down);
  // Runs one step; false when it waits (the tick ends there).
  bool run(tStep& step);
  void fail(const std::string& why);
  tPad* pad_at(int pad);

  std::vector<tStep> steps_;
  std::vector<std::unique_ptr<tPad>> pads_;
  std::size_t next_ = 0;
  long ticks_ = 0;
  bool failed_ = false;
  std::string failure_;
  StateName state_name_;
  Probe probe_;
  bool sdl_started_;
};

}  // namespace ov
