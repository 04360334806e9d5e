#pragma once
// Counts the global operator new calls made on this thread while counting is
// on. Linking the allocation_counter target replaces every plain and array
// form of operator new and delete in the test binary.

#include <cstddef>

namespace vtest {

void start_counting_allocations();
// Stops counting; returns the allocations since the last start.
long stop_counting_allocations();
// The largest single allocation, in bytes, between the last start and stop.
std::size_t largest_counted_allocation();

// Allocations made by f().
template <class F>
long allocations_in(F&& f) {
  start_counting_allocations();
  f();
  return stop_counting_allocations();
}

}  // namespace vtest
