#pragma once
// Intrusive reference counting. count = 1 + number of holders: a new object
// has count 1 and is held by nobody; the last drop (back to 1) deletes it.
#include <cstdint>
#include <exception>

namespace qapf {

// Raised (reported, see Fault.h) when an object dies while still held.
class WrongRefCountFreedException : public std::exception {
 public:
  const char* what() const noexcept override {
    return "A ref counted object was freed with a ref count above 0!";
  }
};

// Raised by drop when no holder is left.
class DroppedTooOftenException : public std::exception {
 public:
  const char* what() const noexcept override { return "Object is dropped too often!"; }
};

namespace details {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) : count_(1) {}
  RefCounted& operator=(const RefCounted&) { return *this; }
  // Reports (does not raise) when the object still has holders.
  virtual ~RefCounted();

  void grab() { ++count_; }
  // Deletes the object when the last holder lets go; raises
  // DroppedTooOftenException when nobody held it (count already decremented).
  void drop();
  std::int32_t get_ref_count() const { return count_; }

 private:
  std::int32_t count_ = 1;
};

}  // namespace details

// Public base, always inherited virtually so that a class reached through
// several paths has one counter.
class RefCounted : public details::RefCounted {
 public:
  ~RefCounted() override = default;
};

}  // namespace qapf
