#pragma once
// What the AI does with an error inside a match tick: it is logged and
// counted, and the goal that raised it is reset, so that one faulty goal
// never stops the match. Tests may switch on the strict mode, in which the
// error goes on up to the caller after the reset.

#include <cstdint>
#include <exception>

namespace ov::ai {

void set_strict_ai_errors(bool strict);
bool strict_ai_errors();

// Errors caught since the start of the program.
std::uint64_t ai_error_count();

// Logs the error with the place it came from and counts it; rethrows the
// current exception in strict mode. Call from within a catch block.
void report_ai_error(const char* where, std::int32_t goal_id, const std::exception& error);

}  // namespace ov::ai
