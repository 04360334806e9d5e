/*
 * Replaces the global operator new and delete with malloc and free, so that allocations made
 * between a start and a stop can be tallied. Every new form passes through counted_alloc, which
 * updates the thread-local counters only while g_counting is set; other threads' allocations stay
 * out of the result.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool g_counting = false;
thread_local long g_allocations = 0;
thread_local std::size_t g_largest = 0;

void* counted_alloc(std::size_t size) noexcept {
  if (g_counting) {
    // Counted before malloc runs, so a request that then fails is in the tally too.
    ++g_allocations;
    if (size > g_largest) g_largest = size;
  }
  // malloc(0) may return null, which the throwing form would take for exhausted memory; one byte
  // gives a zero-size request its own pointer.
  return std::malloc(size ? size : 1);
}

void* counted_alloc_or_throw(std::size_t size) {
  if (void* p = counted_alloc(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace vtest {

void start_counting_allocations() {
  g_allocations = 0;
  g_largest = 0;
  g_counting = true;
}

long stop_counting_allocations() {
  g_counting = false;
  return g_allocations;
}

std::size_t largest_counted_allocation() {
  return g_largest;
}

}  // namespace vtest

// Every plain and array form is replaced, so that no allocation made by one
// allocator is freed by another (sanitizer builds check the pairing).
void* operator new(std::size_t size) {
  return counted_alloc_or_throw(size);
}
void* operator new[](std::size_t size) {
  return counted_alloc_or_throw(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return counted_alloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return counted_alloc(size);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop
