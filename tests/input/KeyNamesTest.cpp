#include <SDL.h>
#include <gtest/gtest.h>
#include "SdlScancodes.h"
#include "qInput/KeyNames.h"

#include <set>
#include <string>

using namespace qInput;

TEST(KeyNames, NamesOfScanCodes) {
  // Names are compared letter for letter, so changing a spelling fails here; -1 and 256 lie just
  // outside the table.
  const std::pair<int, const char*> cases[] = {
      {57, "Space"},        {84, "???"},     {255, "???"},      {1, "Escape"}, {54, "RShift"},
      {42, "LShift"},       {58, "Captial"}, {74, "Substract"}, {41, "`"},     {43, "\\"},
      {237, "Mediaselect"}, {-1, "???"},     {256, "???"},
  };
  for (const auto& c : cases) EXPECT_EQ(get_key_name(c.first), c.second) << "scan code " << c.first;
}

TEST(KeyNames, TableHas145EntriesWithDistinctNames) {
  int named = 0;
  std::set<std::string> names;
  for (int code = 0; code < 255; ++code) {
    const std::string name = get_key_name(code);
    if (name == "???") continue;
    ++named;
    // A key map stored by name must read back to the same key.
    EXPECT_TRUE(names.insert(name).second) << "code " << code << " repeats " << name;
  }
  EXPECT_EQ(named + 1, 145);  // 255 is named "???" itself
}

TEST(KeyNames, VirtualKeysToScanCodes) {
  // 65536 + 65 has the same low 16 bits as 65, so a lookup that cut the number down would give 30
  // and not 255.
  const std::pair<int, int> cases[] = {
      {65, 30},  {18, 255},  {45, 255},  {16, 42}, {160, 42},
      {161, 54}, {163, 157}, {111, 181}, {0, 255}, {65536 + 65, 255},
  };
  for (const auto& c : cases)
    EXPECT_EQ(virtual_key_to_scan_code(c.first), c.second) << "virtual key " << c.first;
}

// Every physical key keeps its own code; right-hand modifiers are not folded
// onto the left ones, and keys the old table lacked get their codes.
TEST(SdlScancodes, MapsPhysicalKeys) {
  const std::pair<SDL_Scancode, int> cases[] = {
      {SDL_SCANCODE_RSHIFT, 54},   {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_LCTRL, 29},    {SDL_SCANCODE_RALT, 184},     {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_INSERT, 210},  {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_GRAVE, 41},
      {SDL_SCANCODE_A, 30},        {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_KP_ENTER, 156},
      {SDL_SCANCODE_UP, 200},      {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_F12, 88},
      {SDL_SCANCODE_UNKNOWN, 255}, {SDL_SCANCODE_F24, 255},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scan_code_from_sdl(c.first), c.second) << SDL_GetScancodeName(c.first);
  // Both ends of the range: a negative index, then one past the last valid one.
  EXPECT_EQ(scan_code_from_sdl(-5), 255);
  EXPECT_EQ(scan_code_from_sdl(SDL_NUM_SCANCODES), 255);
}

TEST(SdlScancodes, EveryMappedCodeHasAName) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const int code = scan_code_from_sdl(sc);
    if (code != 255) {
      EXPECT_NE(get_key_name(code), "???") << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    }
  }
}
