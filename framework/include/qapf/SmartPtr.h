/*
 * Keeps an object's count in step with its smart pointers: copies grab, moves hand over the hold
 * with the count unchanged. Copy and raw assignment go through reset, destruction and move
 * assignment through release; both end in drop_quietly, which turns exceptions into fault reports.
 */
#pragma once
// Intrusive pointer over qapf::RefCounted objects: holding grabs, letting go
// drops. A null pointer is neither grabbed nor dropped.
#include <cstddef>
#include <exception>
#include <utility>

#include "qapf/Fault.h"

namespace qapf {

template <class T>
class SmartPtr {
 public:
  SmartPtr() = default;
  SmartPtr(std::nullptr_t) {}
  // A new object goes from count 1 to 2 here, so the last drop brings it back to 1 and deletes it.
  SmartPtr(T* p) : p_(p) {
    if (p_) p_->grab();
  }
  SmartPtr(const SmartPtr& o) : p_(o.p_) {
    if (p_) p_->grab();
  }
  SmartPtr(SmartPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U>
  SmartPtr(const SmartPtr<U>& o) : p_(o.get()) {
    if (p_) p_->grab();
  }
  ~SmartPtr() { release(); }

  SmartPtr& operator=(const SmartPtr& o) {
    reset(o.p_);
    return *this;
  }
  SmartPtr& operator=(SmartPtr&& o) noexcept {
    // Without this test, a self-move would release the object and leave the pointer null.
    if (this != &o) {
      release();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  SmartPtr& operator=(T* p) {
    reset(p);
    return *this;
  }

  // Grabs the new object before dropping the old one (safe for self-reset).
  void reset(T* p = nullptr) {
    if (p) p->grab();
    T* old = p_;
    // Set before the drop, since the old object's destructor may reach this pointer again.
    p_ = p;
    if (old) drop_quietly(old);
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  void release() noexcept {
    T* old = p_;
    p_ = nullptr;
    if (old) drop_quietly(old);
  }
  // Callers are noexcept or destructors, so an exception escaping drop would end the process.
  static void drop_quietly(T* p) noexcept {
    try {
      p->drop();
    } catch (const std::exception& e) {
      report_fault(e);
    }
  }

  T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const SmartPtr<T>& a, const SmartPtr<U>& b) {
  return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const SmartPtr<T>& a, const SmartPtr<U>& b) {
  return a.get() != b.get();
}
template <class T>
bool operator==(const SmartPtr<T>& a, const T* b) {
  return a.get() == b;
}
template <class T>
bool operator!=(const SmartPtr<T>& a, const T* b) {
  return a.get() != b;
}
template <class T>
bool operator==(const SmartPtr<T>& a, std::nullptr_t) {
  return !a;
}
template <class T>
bool operator!=(const SmartPtr<T>& a, std::nullptr_t) {
  return bool(a);
}
// Orders by address, so the order can differ between runs.
template <class T, class U>
bool operator<(const SmartPtr<T>& a, const SmartPtr<U>& b) {
  return a.get() < b.get();
}

}  // namespace qapf
