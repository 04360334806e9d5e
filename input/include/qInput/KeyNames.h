#pragma once
#include <string>

namespace qInput {
// Display name of a DirectInput scan code; "???" for a code without one.
std::string get_key_name(int scan_code);

// Scan code of a Windows virtual-key code; 255 for a code without one.
// Kept for key maps written with virtual-key codes; SDL input does not use it.
int virtual_key_to_scan_code(int virtual_key);

}  // namespace qInput
