/*
 * Connects SDL to the input manager. A watch callback collects SDL events as they are queued, and
 * update hands them to the keyboard and mouse before the base class dispatches the frame. Pads
 * take another path: a scan opens new ones into a pending list, and a later step announces them
 * and passes them to the base class. One mutex guards the collected events, another the pending
 * pads. Initialize must succeed before update does anything, and release undoes it so it can be
 * called again.
 */
#include "qInput/SdlInputManager.h"
#include <SDL.h>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>
#include "SdlGamepad.h"
#include "SdlKeyboard.h"
#include "SdlMouse.h"
#include "SdlScancodes.h"
#include "qInput/PadIdentity.h"
#include "qapf/Utf.h"

namespace qInput {
namespace {
// The same mask is used to start and to quit, which keeps SDL's count per subsystem balanced.
constexpr Uint32 SUBSYSTEMS = SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
constexpr int NO_KEY = 255;
// Events kept between two updates at most, as many as SDL's own queue holds;
// beyond that a stalled game drops them instead of growing without bound.
constexpr std::size_t MAX_PENDING_EVENTS = 65535;

// An event type has to be listed here as well as in take_events, or it never gets that far.
bool is_input_event(Uint32 type) {
  switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_WINDOWEVENT:
    case SDL_JOYDEVICEADDED:
    case SDL_CONTROLLERDEVICEADDED:
      return true;
    default:
      return false;
  }
}

// Mouse button number of an SDL button; -1 for none.
int mouse_button_from_sdl(Uint8 button) {
  // The numbers follow left, right, middle, whereas SDL counts the middle button second.
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

tPadDescription describe(SDL_Joystick* joystick) {
  char text[64] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), text, sizeof text);
  tPadDescription pad;
  pad.guid = text;
  // SDL returns null when it knows no serial number or path; the field then stays empty and
  // pad_identity_text falls back to the next source.
  const char* serial = SDL_JoystickGetSerial(joystick);
  if (serial) pad.serial = serial;
  const char* path = SDL_JoystickPath(joystick);
  if (path) pad.path = path;
  return pad;
}
}  // namespace

struct SdlInputManager::Impl {
  SDL_Window* window = nullptr;
  bool started = false;  // subsystems and watch in place
  bool confined = false;
  SdlKeyboard* keyboard = nullptr;  // owned by the base once set
  SdlMouse* mouse = nullptr;
  int last_key = NO_KEY;             // scan code of the last key pressed
  std::vector<SdlGamepad*> pending;  // found, not yet announced; owned

  // Filled by the event watch, which runs on whichever thread queues an
  // event; emptied by update on the main thread.
  std::mutex events_mutex;
  std::vector<SDL_Event> events;
  // The events being handled; swapped with the above, so both keep their
  // room and a frame allocates nothing.
  std::vector<SDL_Event> taken;
  // Starts true so the first scan is due without an arrival event. It is atomic because the watch
  // sets it without taking the mutex.
  std::atomic<bool> devices_changed{true};

  // Runs inside SDL's event queueing, so it just stores a copy or sets a flag and leaves the
  // handling to update. SDL ignores the return value of a watch.
  static int SDLCALL watch(void* userdata, SDL_Event* event) {
    auto* self = static_cast<Impl*>(userdata);
    if (!is_input_event(event->type)) return 0;
    if (event->type == SDL_JOYDEVICEADDED || event->type == SDL_CONTROLLERDEVICEADDED) {
      self->devices_changed = true;
      return 0;
    }
    std::lock_guard<std::mutex> lock(self->events_mutex);
    // The copy is complete for text too, since SDL keeps the characters of a text event inside the
    // event itself.
    if (self->events.size() < MAX_PENDING_EVENTS) self->events.push_back(*event);
    return 0;
  }

  // Events of other windows are not ours; events without a window are.
  bool is_ours(Uint32 window_id) const {
    return !window || window_id == 0 || window_id == SDL_GetWindowID(window);
  }
};

SdlInputManager::SdlInputManager(SDL_Window* window) : impl_(std::make_unique<Impl>()) {
  impl_->window = window;
}

SdlInputManager::~SdlInputManager() {
  SdlInputManager::release();
}

bool SdlInputManager::initialize() {
  // A repeated call changes nothing and still reports success.
  if (impl_->started) return true;
  if (SDL_InitSubSystem(SUBSYSTEMS) != 0) return false;
  impl_->started = true;
  // In place before the first scan, so a pad arriving meanwhile still sets the flag.
  SDL_AddEventWatch(&Impl::watch, impl_.get());

  impl_->keyboard = new SdlKeyboard(this);
  set_keyboard(impl_->keyboard);
  impl_->keyboard->initialize();
  impl_->mouse = new SdlMouse(this);
  set_mouse(impl_->mouse);
  impl_->mouse->initialize();
  confine_cursor(true);

  // This first scan does not depend on scanning_. The pads found are announced before initialize
  // returns, so device listeners registered earlier hear of them.
  scan_devices();
  move_pending_pads();
  return true;
}

// The order matters: events reach the keyboard and mouse before the base class reads their tables,
// and lost pads are removed before the scan looks for new ones. A pad announced at the end is
// first polled in the next update.
void SdlInputManager::update() {
  if (!impl_->started) return;
  // Poll the pads: applies SDL's pad state and notices arrivals and removals.
  SDL_JoystickUpdate();
  take_events();
  InputManager::update();
  // While scanning is off the flag stays set, so an arrival in that time is picked up once
  // scanning is on again.
  if (scanning_ && impl_->devices_changed) scan_devices();
  move_pending_pads();
}

bool SdlInputManager::release() {
  if (!impl_->started) return InputManager::release();
  // Comes first so that no callback stores events while the rest is taken down.
  SDL_DelEventWatch(&Impl::watch, impl_.get());
  confine_cursor(false);
  InputManager::release();
  // The base class has just deleted both devices; these are merely the remaining copies of the
  // pointers.
  impl_->keyboard = nullptr;
  impl_->mouse = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Pending pads are unknown to the base class, so they are freed here, and before SDL quits
    // because their handles have to be closed first.
    for (SdlGamepad* pad : impl_->pending) {
      unbind_proxies(pad);  // find_gamepad hands out pending pads too
      pad->release();
      delete pad;
    }
    impl_->pending.clear();
  }
  impl_->events.clear();
  impl_->taken.clear();
  // Back to the starting values, so a later initialize begins like the first.
  impl_->devices_changed = true;
  impl_->last_key = NO_KEY;
  SDL_QuitSubSystem(SUBSYSTEMS);
  impl_->started = false;
  return true;
}

void SdlInputManager::show_cursor(bool show) {
  if (Mouse* mouse = get_mouse()) mouse->show_cursor(show);
}

// Opens each device not yet known and leaves it in the pending list. The result tells whether pads
// are waiting there, including those left by an earlier scan.
bool SdlInputManager::scan_devices() {
  if (!impl_->started) return false;
  // Cleared before the devices are counted, so an arrival during the scan asks for another one.
  impl_->devices_changed = false;
  const int count = SDL_NumJoysticks();
  if (count < 0) return false;

  std::lock_guard<std::mutex> lock(mutex_);
  // Ids in use by attached pads, connected or pending.
  std::vector<const SdlGamepad*> known;
  // The cast relies on the connected pads being SdlGamepads.
  for (Gamepad* pad : get_gamepads()) known.push_back(static_cast<const SdlGamepad*>(pad));
  known.insert(known.end(), impl_->pending.begin(), impl_->pending.end());

  for (int index = 0; index < count; ++index) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    // Compared by instance id because SDL's device indices shift when devices come and go.
    const bool seen = std::any_of(known.begin(), known.end(), [&](const SdlGamepad* p) {
      return p->get_instance_id() == instance;
    });
    if (instance < 0 || seen) continue;

    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    // A mapped device is opened as a controller, and its joystick is borrowed from that
    // controller.
    if (SDL_IsGameController(index)) {
      controller = SDL_GameControllerOpen(index);
      joystick = controller ? SDL_GameControllerGetJoystick(controller) : nullptr;
    } else {
      joystick = SDL_JoystickOpen(index);
    }
    if (!joystick) continue;  // tried again at the next arrival

    // An id counts as taken only while its pad is attached. A pad that is plugged in again can so
    // get its old id back, even if the lost object is still listed, and two attached pads with
    // equal descriptions become "g" and "g#2".
    const std::string text =
        pad_identity_text(describe(joystick), [&](const std::string& candidate_text) {
          const GamepadId candidate = GamepadId::for_device(candidate_text);
          return std::any_of(known.begin(), known.end(), [&](const SdlGamepad* p) {
            return p->is_attached() && p->get_id() == candidate;
          });
        });
    const char* sdl_name =
        controller ? SDL_GameControllerName(controller) : SDL_JoystickName(joystick);
    auto* pad = new SdlGamepad(sdl_name ? sdl_name : "Gamepad", this, GamepadId::for_device(text),
                               joystick, controller);
    if (!pad->initialize()) {
      // Closes the SDL handles, which the pad has owned since its construction.
      pad->release();
      delete pad;
      continue;
    }
    impl_->pending.push_back(pad);
    // Lets the next pad in this same loop see the id just given out.
    known.push_back(pad);
  }
  return !impl_->pending.empty();
}

// Looks at the connected pads first, then at those found but not yet announced, so a pad can be
// had before its connect event.
Gamepad* SdlInputManager::find_gamepad(const GamepadId& id) {
  if (Gamepad* pad = InputManager::find_gamepad(id)) return pad;
  std::lock_guard<std::mutex> lock(mutex_);
  for (SdlGamepad* pad : impl_->pending) {
    if (pad->get_id() == id) return pad;
  }
  return nullptr;
}

// The base class calls this for a lost pad that has already left its list.
bool SdlInputManager::check_gamepad_backend(Gamepad* pad) {
  if (!dynamic_cast<SdlGamepad*>(pad))
    throw std::runtime_error("Refactor for new Backend (no DI!?!?)");
  return true;
}

bool SdlInputManager::is_cursor_confined() const {
  return impl_->confined;
}

unsigned SdlInputManager::get_pending_count() const {
  return static_cast<unsigned>(impl_->pending.size());
}

void SdlInputManager::move_pending_pads() {
  // Taken out under the lock, announced without it, so a device listener
  // may call find_gamepad or scan_devices.
  std::vector<SdlGamepad*> found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    found.swap(impl_->pending);
  }
  // From here the base class owns the pad.
  for (SdlGamepad* pad : found) add_gamepad(pad);
}

void SdlInputManager::take_events() {
  std::vector<SDL_Event>& events = impl_->taken;
  // Emptied before the swap, so the watch gets an empty vector that keeps its room. The lock
  // covers just the swap and the watch never waits for the handling.
  events.clear();
  {
    std::lock_guard<std::mutex> lock(impl_->events_mutex);
    events.swap(impl_->events);
  }
  SdlKeyboard* keyboard = impl_->keyboard;
  SdlMouse* mouse = impl_->mouse;
  for (const SDL_Event& e : events) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Repeats of a held key are dropped, but the text they produce still arrives as separate
        // text events.
        if (!keyboard || !impl_->is_ours(e.key.windowID) || e.key.repeat) break;
        const int key = scan_code_from_sdl(e.key.keysym.scancode);
        // Remembered for the text events that follow in the queue, which carry no key of their
        // own. A release does not change it.
        if (e.type == SDL_KEYDOWN) impl_->last_key = key;
        keyboard->on_key(key, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        if (!keyboard || !impl_->is_ours(e.text.windowID)) break;
        push_text(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        if (mouse && impl_->is_ours(e.motion.windowID))
          mouse->on_motion(e.motion.xrel, e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = mouse_button_from_sdl(e.button.button);
        if (mouse && button >= 0 && impl_->is_ours(e.button.windowID))
          mouse->on_button(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (mouse && impl_->is_ours(e.wheel.windowID)) {
          float notches = e.wheel.preciseY;
          // Falls back to whole notches when the precise value is zero.
          if (notches == 0.0f) notches = static_cast<float>(e.wheel.y);
          // SDL reports a flipped wheel with the opposite sign, so a y of 1 becomes -1 here.
          if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
          mouse->on_wheel(notches);
        }
        break;
      case SDL_WINDOWEVENT:
        // Stricter than is_ours: without a window there is nothing to confine the cursor to.
        if (!impl_->window || e.window.windowID != SDL_GetWindowID(impl_->window)) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            confine_cursor(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_CLOSE:
            confine_cursor(false);
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
}

void SdlInputManager::push_text(const char* utf8) {
  std::wstring units;  // UTF-16 code units
  try {
    units = qapf::utf8_to_utf16(utf8);
  } catch (const std::exception&) {
    return;  // malformed text from the system gives no characters
  }
  // A character beyond 16 bits arrives as two events, its surrogate pair: U+1F600 gives D83D, then
  // DE00. Each carries the last key pressed.
  for (wchar_t unit : units)
    push_character(tCharEvent{impl_->keyboard, impl_->last_key, static_cast<char16_t>(unit)});
}

void SdlInputManager::confine_cursor(bool confine) {
  if (!impl_->window) return;
  SDL_SetWindowGrab(impl_->window, confine ? SDL_TRUE : SDL_FALSE);
  // Records what was last asked for; SDL is not queried. Without a window the value stays false.
  impl_->confined = confine;
}

}  // namespace qInput
