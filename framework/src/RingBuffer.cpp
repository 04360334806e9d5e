/*
 * Keeps the latest floats in a fixed-size ring; once it is full, a push overwrites the oldest
 * value.
 */
#include "qapf/RingBuffer.h"

#include <stdexcept>

namespace qapf {

RingBuffer::RingBuffer(unsigned size) : size_(size) {
  if (size == 0) throw std::invalid_argument("RingBuffer: size must be at least 1");
  values_.assign(size, 0.0f);
}

void RingBuffer::push(float x) {
  values_[next_] = x;
  next_ = (next_ + 1) % size_;
}

}  // namespace qapf
