#include "qInput/KeyNames.h"
#include <map>

namespace qInput
{
namespace
{
// Built on the first call and then shared. Being local to the function, the table is ready even if
// another static object asks for a name during start-up.
const std::map<int, std::string>& key_names()
{
    // Keys on the extended part of the keyboard sit 128 above their counterparts: Return is 28 and
    // NumpadReturn 156, LControl 29 and RControl 157, LMenu 56 and RMenu 184. The numbering has
    // gaps, such as 84 and 85. Each code may appear once, because a map silently keeps just one of
    // two entries with the same key.
    static const std::map<int, std::string> names = {
        {1, "Escape"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"},
        {9, "8"}, {10, "9"}, {11, "0"}, {12, "Minus"}, {13, "Equals"}, {14, "Back"}, {15, "Tab"},
        {16, "Q"}, {17, "W"}, {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"},
        {24, "O"}, {25, "P"}, {26, "["}, {27, "]"}, {28, "Return"}, {29, "LControl"}, {30, "A"},
        {31, "S"}, {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"},
        {39, ";"}, {40, "'"}, {41, "`"}, {42, "LShift"}, {43, "\\"}, {44, "Z"}, {45, "X"},
        {46, "C"}, {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, ","}, {52, "."}, {53, "/"},
        {54, "RShift"}, {55, "*"}, {56, "LMenu"}, {57, "Space"}, {58, "Captial"}, {59, "F1"},
        {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"},
        {67, "F9"}, {68, "F10"}, {69, "Numlock"}, {70, "Scroll"}, {71, "Numpad7"},
        {72, "Numpad8"}, {73, "Numpad9"}, {74, "Substract"}, {75, "Numpad4"}, {76, "Numpad5"},
        {77, "Numpad6"}, {78, "Add"}, {79, "Numpad1"}, {80, "Numpad2"}, {81, "Numpad3"},
        {82, "Numpad0"}, {83, "Decimal"}, {86, "Oem102"}, {87, "F11"}, {88, "F12"},
        {100, "F13"}, {101, "F14"}, {102, "F15"}, {112, "Kana"}, {115, "C1"}, {121, "Convert"},
        {123, "Noconvert"}, {125, "Yen"}, {126, "C2"}, {141, "NumpadEquals"},
        {144, "Prevtrack"}, {145, "At"}, {146, "-"}, {147, "_"}, {148, "Kanji"}, {149, "Stop"},
        {150, "Ax"}, {151, "Unlabeled"}, {153, "Nexttrack"}, {156, "NumpadReturn"},
        {157, "RControl"}, {160, "Mute"}, {161, "Calculator"}, {162, "Playpause"},
        {164, "Mediastop"}, {174, "Volumedown"}, {176, "Volumeup"}, {178, "Webhome"},
        {179, "Numpadcomma"}, {181, "Divide"}, {183, "Sysrq"}, {184, "RMenu"}, {197, "Pause"},
        {199, "Home"}, {200, "Up"}, {201, "PgUp"}, {203, "Left"}, {205, "Right"}, {207, "End"},
        {208, "Down"}, {209, "PgDown"}, {210, "Insert"}, {211, "Delete"}, {219, "LWin"},
        {220, "RWin"}, {221, "Apps"}, {222, "Power"}, {223, "Sleep"}, {227, "Wake"},
        {229, "Websearch"}, {230, "Webfavorites"}, {231, "Webrefresh"}, {232, "Webstop"},
        {233, "Webforward"}, {234, "Webback"}, {235, "MyComputer"}, {236, "Mail"},
        {237, "Mediaselect"}, {255, "???"},
    };
    return names;
}

const std::map<int, int>& virtual_keys()
{
    // Several virtual keys may share a scan code, so the table cannot be reversed: 16 and 160 both
    // give 42, LShift, and 17 and 162 both give 29, LControl. Letters and digits use their
    // character codes, so 65 leads to 30, "A", and 48 to 11, "0".
    static const std::map<int, int> table = {
        {38, 200}, {40, 208}, {37, 203}, {39, 205}, {32, 57}, {8, 14}, {16, 42}, {160, 42},
        {161, 54}, {17, 29}, {162, 29}, {163, 157}, {164, 56}, {165, 184}, {13, 28}, {9, 15},
        {27, 1}, {190, 52}, {188, 51}, {34, 209}, {33, 201}, {36, 199}, {35, 207}, {46, 211},
        {112, 59}, {113, 60}, {114, 61}, {115, 62}, {116, 63}, {117, 64}, {118, 65}, {119, 66},
        {120, 67}, {121, 68}, {122, 87}, {123, 88}, {48, 11}, {49, 2}, {50, 3}, {51, 4},
        {52, 5}, {53, 6}, {54, 7}, {55, 8}, {56, 9}, {57, 10}, {65, 30}, {66, 48}, {67, 46},
        {68, 32}, {69, 18}, {70, 33}, {71, 34}, {72, 35}, {73, 23}, {74, 36}, {75, 37},
        {76, 38}, {77, 50}, {78, 49}, {79, 24}, {80, 25}, {81, 16}, {82, 19}, {83, 31},
        {84, 20}, {85, 22}, {86, 47}, {87, 17}, {88, 45}, {89, 21}, {90, 44}, {96, 82},
        {97, 79}, {98, 80}, {99, 81}, {100, 75}, {101, 76}, {102, 77}, {103, 71}, {104, 72},
        {105, 73}, {106, 55}, {107, 78}, {109, 74}, {111, 181},
    };
    return table;
}
} // namespace

std::string get_key_name(int scan_code)
{
    const auto& names = key_names();
    auto it = names.find(scan_code);
    // A code without an entry gets the same text as the listed code 255, so callers cannot tell
    // the two apart by name.
    return it == names.end() ? std::string("???") : it->second;
}

int virtual_key_to_scan_code(int virtual_key)
{
    const auto& table = virtual_keys();
    auto it = table.find(virtual_key);
    // The result is always a number that get_key_name accepts; callers that must detect a miss
    // compare with 255.
    return it == table.end() ? 255 : it->second;
}

} // namespace qInput
