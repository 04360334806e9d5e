/*
 * Copies a pad's id text and returns it for printing without trailing null characters.
 */
#include "qInput/GamepadId.h"
#include "qInput/Gamepad.h"

namespace qInput {
GamepadId::GamepadId(const Gamepad& pad) : text_(pad.get_id().str()) {}

std::string GamepadId::get_printable() const {
  std::string s = text_;
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

}  // namespace qInput
