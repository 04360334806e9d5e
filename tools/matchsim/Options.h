#pragma once
// The headless match program's command line.

#include "MatchSim.h"

#include <string>
#include <vector>

namespace matchsim {

struct tCommandLine {
  tMatchOptions match;
  std::string stage_dir;  // empty: $VELMORA_STAGE_DIR, else the current folder
  bool scripts = true;    // the game runs the staged scripts (--no-scripts: off)
  bool quiet = false;     // no progress
  bool time_ai = false;   // time the AI's updates and its script calls
  bool help = false;
};

// The usage text.
const char* usage();

// Reads the arguments (without the program name). False with the reason in
// `error` for an unknown option, a missing value, a number that is not a
// whole number in range, or a team code that is not three letters.
bool parse_command_line(const std::vector<std::string>& args, tCommandLine& out,
                        std::string& error);

}  // namespace matchsim
