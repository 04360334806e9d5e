/*
 * Counts and logs an AI error and, in strict mode, passes it on; the flag and the counter are
 * atomics shared by the whole process.
 */
#include "ai/AIErrors.h"

#include <qapf/LogStream.h>

#include <atomic>

namespace ov::ai {

namespace {

std::atomic<bool> strict_errors{false};
std::atomic<std::uint64_t> error_count{0};

}  // namespace

void set_strict_ai_errors(bool strict) {
  strict_errors = strict;
}

bool strict_ai_errors() {
  return strict_errors;
}

std::uint64_t ai_error_count() {
  return error_count;
}

void report_ai_error(const char* where, std::int32_t goal_id, const std::exception& error) {
  ++error_count;
  g_log << "AI error in " << where << " (goal " << goal_id << "): " << error.what()
        << qapf::logging::error;
  // Comes last, so a rethrown error is already counted and logged. With no exception being
  // handled, a bare throw ends in std::terminate.
  if (strict_errors) throw;
}

}  // namespace ov::ai
