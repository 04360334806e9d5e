#pragma once
#include <map>
#include <string>
#include <vector>
#include "qInput/ButtonTables.h"
#include "qInput/GamepadId.h"
#include "qInput/InputDevice.h"
#include "qInput/InputEvents.h"

namespace qInput {
// A game controller. Its logical buttons are its real buttons 0..B-1
// followed by two virtual buttons per axis: B + 2i for axis i pushed below
// -axis_button_threshold, B + 2i + 1 for it pushed above the threshold.
class Gamepad : public InputDevice {
 public:
  // Stick dead zone, shared by every pad (main thread only).
  static float dead_zone;
  // How far an axis must be pushed to press its virtual button.
  static float axis_button_threshold;

  Gamepad(std::string name, InputManager* manager, GamepadId id);

  // Real buttons + 2 x axes.
  virtual int get_button_count() const;
  virtual int get_axis_count() const;
  virtual int get_pov_count() const;
  // Nominally -1..1; 0 for an index out of range.
  virtual float get_axis_value(int axis) const = 0;
  // The hat's record; null for an index out of range.
  virtual const tPovState* get_pov(int pov) const = 0;
  // Whole degrees 0..359 clockwise from up, -1 when centred or out of range.
  virtual int get_pov_angle(int pov) const = 0;
  // Whether the hat's reading differs from the previous frame's.
  virtual bool has_pov_changed(int pov) const = 0;
  virtual int get_axis_negative_button(int axis) const;
  virtual int get_axis_positive_button(int axis) const;

  // The axis value with the dead zone cut out and the rest stretched
  // back to -1..1.
  float get_axis_value_with_dead_zone(int axis) const;
  // The name the device reports, or "unknown axis".
  std::wstring get_axis_name(int axis) const;

  GamepadId get_id() const { return id_; }
  const ButtonTables& get_tables() const { return tables_; }
  bool is_button_pressed(int b) const { return tables_.is_pressed(b); }
  bool is_button_held(int b) const { return tables_.is_held(b); }
  bool is_button_released(int b) const { return tables_.is_released(b); }

  // Direction bits of a hat angle (degrees, -1 centred). Boundaries at
  // 45, 135, 225 and 315 belong to both neighbours.
  static int pov_directions(int angle);
  // Maps a raw reading of the range min..max to -1..1 around the range's
  // centre; 0 for an empty or inverted range.
  static float axis_value_from_range(long raw, long min, long max);

 protected:
  // Sizes the tables (real buttons + 2 x axes) and the hat records.
  void set_layout(int axes, int buttons, int povs);

  GamepadId id_;
  int axis_count_ = 0;
  int button_count_ = 0;  // real buttons only
  int pov_count_ = 0;
  std::vector<tPovState> povs_;
  ButtonTables tables_;
  std::map<int, std::wstring> axis_names_;
};

}  // namespace qInput
