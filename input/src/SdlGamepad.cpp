/*
 * Reads one SDL pad per object, through SDL's controller mapping if there is one and as a plain
 * joystick otherwise. After initialize has sized the arrays, each update copies the hardware state
 * into them and derives hat changes, directions and button tables from there. The getters answer
 * from those arrays, so their results stay the same until the next update. Axis directions double
 * as buttons, numbered after the real ones.
 */
#include "SdlGamepad.h"
#include <algorithm>

namespace qInput {
namespace {
constexpr long STICK_MIN = -32768;
constexpr long STICK_MAX = 32767;

// Position i here, in MAPPED_AXIS_NAMES and in axes_ means the same axis, so a change of order has
// to be made in both tables and in the trigger constants below.
constexpr SDL_GameControllerAxis MAPPED_AXIS_ORDER[SdlGamepad::MAPPED_AXES] = {
    SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY,      SDL_CONTROLLER_AXIS_LEFTY,
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

const wchar_t* const MAPPED_AXIS_NAMES[SdlGamepad::MAPPED_AXES] = {
    L"Right Stick X", L"Right Stick Y", L"Left Stick Y",
    L"Left Stick X",  L"Left Trigger",  L"Right Trigger",
};

constexpr int LEFT_TRIGGER_AXIS = 4;
constexpr int RIGHT_TRIGGER_AXIS = 5;

// Button number -> SDL button; the two trigger slots read their axes instead.
constexpr SDL_GameControllerButton MAPPED_BUTTON_ORDER[SdlGamepad::MAPPED_BUTTONS] = {
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
};
}  // namespace

// The instance id is stored now because it must still be known after release has closed the
// joystick.
SdlGamepad::SdlGamepad(std::string name, InputManager* manager, GamepadId id,
                       SDL_Joystick* joystick, SDL_GameController* controller)
    : Gamepad(std::move(name), manager, std::move(id)),
      joystick_(joystick),
      controller_(controller),
      instance_id_(joystick ? SDL_JoystickInstanceID(joystick) : -1) {}

SdlGamepad::~SdlGamepad() {
  // Closes the handles if nobody has; after an earlier release this does nothing.
  SdlGamepad::release();
}

bool SdlGamepad::initialize() {
  if (!joystick_) return false;
  if (controller_) {
    set_layout(MAPPED_AXES, MAPPED_BUTTONS, MAPPED_HATS);
    for (int i = 0; i < MAPPED_AXES; ++i) axis_names_[i] = MAPPED_AXIS_NAMES[i];
  } else {
    const int axes = SDL_JoystickNumAxes(joystick_);
    const int buttons = SDL_JoystickNumButtons(joystick_);
    const int hats = SDL_JoystickNumHats(joystick_);
    // SDL reports a failed count as a negative number, which must not reach the array sizes.
    if (axes < 0 || buttons < 0 || hats < 0) return false;
    set_layout(axes, buttons, hats);
  }
  axes_.assign(static_cast<std::size_t>(axis_count_), 0.0f);
  // Both angle arrays start centred, so a hat at rest reports no change in the first frame.
  angles_.assign(static_cast<std::size_t>(pov_count_), -1);
  previous_angles_.assign(static_cast<std::size_t>(pov_count_), -1);
  changed_.assign(static_cast<std::size_t>(pov_count_), false);
  buttons_.assign(static_cast<std::size_t>(button_count_), 0);
  return true;
}

bool SdlGamepad::is_attached() const {
  return joystick_ && SDL_JoystickGetAttached(joystick_) == SDL_TRUE;
}

bool SdlGamepad::update() {
  if (!is_attached()) return false;
  // Members reused every frame: polling allocates nothing.
  std::fill(buttons_.begin(), buttons_.end(), 0);
  // Has to come before the read, which overwrites the angles that the change test below compares
  // with.
  std::copy(angles_.begin(), angles_.end(), previous_angles_.begin());
  if (controller_)
    read_mapped();
  else
    read_plain();

  for (int h = 0; h < pov_count_; ++h) {
    changed_[h] = angles_[h] != previous_angles_[h];
    povs_[h].directions = pov_directions(angles_[h]);
  }
  for (int b = 0; b < button_count_; ++b)
    tables_.set_state(static_cast<std::size_t>(b), buttons_[b] != 0);
  // Each axis fills two entries after the real buttons: on a mapped pad with 13 buttons, axis 2
  // uses 17 for negative and 18 for positive. The comparison is strict, so a value of exactly the
  // threshold is not pressed.
  const float threshold = axis_button_threshold;
  for (int i = 0; i < axis_count_; ++i) {
    const float v = axes_[i];
    tables_.set_state(static_cast<std::size_t>(button_count_ + 2 * i), v < -threshold);
    tables_.set_state(static_cast<std::size_t>(button_count_ + 2 * i + 1), v > threshold);
  }
  return true;
}

void SdlGamepad::read_mapped() {
  for (int i = 0; i < MAPPED_AXES; ++i) {
    const long raw = SDL_GameControllerGetAxis(controller_, MAPPED_AXIS_ORDER[i]);
    const bool trigger = i == LEFT_TRIGGER_AXIS || i == RIGHT_TRIGGER_AXIS;
    // Triggers run 0..32767; treating them as -32767..32767 keeps 0 at rest.
    axes_[i] = trigger ? axis_value_from_range(raw, -STICK_MAX, STICK_MAX)
                       : axis_value_from_range(raw, STICK_MIN, STICK_MAX);
  }
  for (int b = 0; b < MAPPED_BUTTONS; ++b) {
    const SDL_GameControllerButton sb = MAPPED_BUTTON_ORDER[b];
    // The trigger slots are skipped here and filled below from their axes.
    if (sb != SDL_CONTROLLER_BUTTON_INVALID)
      buttons_[b] = SDL_GameControllerGetButton(controller_, sb) != 0;
  }
  // Needs the axis values read above. With a threshold of 0.5, a raw trigger reading of 16383
  // gives just under 0.5 and stays up, and 16384 gives just over and counts as pressed.
  buttons_[6] = axes_[LEFT_TRIGGER_AXIS] > axis_button_threshold;
  buttons_[7] = axes_[RIGHT_TRIGGER_AXIS] > axis_button_threshold;

  // SDL delivers a mapped d-pad as four buttons; packing them into hat bits lets both kinds of pad
  // share angle_from_hat.
  int hat = SDL_HAT_CENTERED;
  if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
  if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_DOWN))
    hat |= SDL_HAT_DOWN;
  if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
    hat |= SDL_HAT_LEFT;
  if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
    hat |= SDL_HAT_RIGHT;
  angles_[0] = angle_from_hat(hat);
}

void SdlGamepad::read_plain() {
  for (int i = 0; i < axis_count_; ++i)
    axes_[i] = axis_value_from_range(SDL_JoystickGetAxis(joystick_, i), STICK_MIN, STICK_MAX);
  for (int b = 0; b < button_count_; ++b) buttons_[b] = SDL_JoystickGetButton(joystick_, b) != 0;
  for (int h = 0; h < pov_count_; ++h)
    angles_[h] = angle_from_hat(SDL_JoystickGetHat(joystick_, h));
}

// Angles run clockwise from up. Up, down and right together leave only right, giving 90; all four
// together give -1.
int SdlGamepad::angle_from_hat(int hat) {
  // Opposite directions pressed together cancel out.
  const bool up = (hat & SDL_HAT_UP) && !(hat & SDL_HAT_DOWN);
  const bool down = (hat & SDL_HAT_DOWN) && !(hat & SDL_HAT_UP);
  const bool left = (hat & SDL_HAT_LEFT) && !(hat & SDL_HAT_RIGHT);
  const bool right = (hat & SDL_HAT_RIGHT) && !(hat & SDL_HAT_LEFT);
  if (up) return right ? 45 : (left ? 315 : 0);
  if (down) return right ? 135 : (left ? 225 : 180);
  if (right) return 90;
  if (left) return 270;
  return -1;
}

// A mapped pad's joystick belongs to its controller and is closed with it, so just one of the two
// is closed. Clearing both pointers makes a second call harmless and makes is_attached false.
bool SdlGamepad::release() {
  if (controller_)
    SDL_GameControllerClose(controller_);
  else if (joystick_)
    SDL_JoystickClose(joystick_);
  controller_ = nullptr;
  joystick_ = nullptr;
  return true;
}

float SdlGamepad::get_axis_value(int axis) const {
  if (axis < 0 || axis >= axis_count_) return 0.0f;
  return axes_[axis];
}

// The pointer leads into povs_, whose entries are updated in place, so it shows the current
// direction in later frames until the pad is deleted or laid out again.
const tPovState* SdlGamepad::get_pov(int pov) const {
  if (pov < 0 || pov >= pov_count_) return nullptr;
  return &povs_[pov];
}

int SdlGamepad::get_pov_angle(int pov) const {
  // An index without a hat reads like a centred one.
  if (pov < 0 || pov >= pov_count_) return -1;
  return angles_[pov];
}

bool SdlGamepad::has_pov_changed(int pov) const {
  if (pov < 0 || pov >= pov_count_) return false;
  return changed_[pov];
}

int SdlGamepad::get_axis_negative_button(int axis) const {
  if (axis < 0 || axis >= axis_count_) return -1;
  // On a plain joystick with 10 buttons, axis 1 gets 12 here and 13 for its positive side.
  return button_count_ + 2 * axis;
}

int SdlGamepad::get_axis_positive_button(int axis) const {
  if (axis < 0 || axis >= axis_count_) return -1;
  return button_count_ + 2 * axis + 1;
}

}  // namespace qInput
