#pragma once
// Fixed ring of float samples; push overwrites the oldest.
#include <vector>

namespace qapf {

class RingBuffer {
 public:
  // size must be at least 1 (std::invalid_argument otherwise).
  explicit RingBuffer(unsigned size);
  void push(float x);
  unsigned get_size() const { return size_; }
  unsigned get_next() const { return next_; }
  float get(unsigned index) const { return values_.at(index); }
  const std::vector<float>& get_values() const { return values_; }

 private:
  std::vector<float> values_;
  unsigned size_;
  unsigned next_ = 0;
};

}  // namespace qapf
