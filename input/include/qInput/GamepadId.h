#pragma once
#include <string>

namespace qInput {
class Gamepad;

// The identity of one physical game controller across unplugging. Compared
// and ordered byte for byte as text; device ids end in one NUL character that
// takes part in comparisons, so no device id equals the empty pad's "dummy".
class GamepadId {
 public:
  GamepadId() : text_("dummy") {}
  explicit GamepadId(std::string text) : text_(std::move(text)) {}
  explicit GamepadId(const Gamepad& pad);

  // The identity of a device: the text followed by its NUL.
  static GamepadId for_device(const std::string& text) { return GamepadId(text + '\0'); }

  const std::string& str() const { return text_; }
  // The text without the trailing NUL, for showing and logging.
  std::string get_printable() const;

  bool operator==(const GamepadId& o) const { return text_ == o.text_; }
  bool operator!=(const GamepadId& o) const { return text_ != o.text_; }
  bool operator<(const GamepadId& o) const { return text_ < o.text_; }

 private:
  std::string text_;
};

}  // namespace qInput
