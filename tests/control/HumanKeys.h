#pragma once
// The default key map's keyboard codes the human control tests press.

namespace vtest {
namespace keys {

constexpr int KEY_ONE = 2;
constexpr int KEY_TWO = 3;
constexpr int KEY_SPRINT = 32;
constexpr int KEY_PASS = 33;  // also grab
constexpr int KEY_JUMP = 34;
constexpr int KEY_HOLD = 35;
constexpr int KEY_SELECT = 46;
constexpr int KEY_THROW = 47;  // also block
constexpr int KEY_ATTACK_PASS = 48;
constexpr int KEY_DEKE = 49;
constexpr int KEY_UP = 200;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_DOWN = 208;
constexpr int PAD_DEKE = 6;

}  // namespace keys
}  // namespace vtest
