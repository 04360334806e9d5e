#pragma once
// Stable sorts of the short lists the AI sorts every tick (a team's
// players): an insertion sort, which allocates nothing, where
// std::stable_sort takes a temporary buffer. Same order as std::stable_sort
// with the same comparison.

#include <iterator>
#include <utility>

namespace ov::ai {

template <class It, class Less>
void stable_sort_short(It first, It last, Less less) {
  if (first == last) return;
  for (It i = std::next(first); i != last; ++i) {
    auto value = std::move(*i);
    It j = i;
    for (It k = j; j != first && less(value, *--k); j = k) *j = std::move(*k);
    *j = std::move(value);
  }
}

}  // namespace ov::ai
