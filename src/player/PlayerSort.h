#pragma once
// Sorting a team's player lists without allocating.
#include "player/TeamModel.h"

#include <algorithm>
#include <cstddef>

namespace ov {

// Insertion sort of a short list by a key: stable, allocation-free; keys
// are computed once per player.
template <class Key, class Before>
void sort_players(TeamModel::PlayerList& list, Key key, Before before) {
  constexpr std::size_t MOST = 16;
  float keys[MOST];
  const std::size_t n = list.size();
  if (n > MOST) {
    std::stable_sort(list.begin(), list.end(),
                     [&](PlayerModel* a, PlayerModel* b) { return before(key(a), key(b)); });
    return;
  }
  for (std::size_t i = 0; i < n; ++i) keys[i] = key(list[i]);
  for (std::size_t i = 1; i < n; ++i) {
    PlayerModel* player = list[i];
    const float k = keys[i];
    std::size_t j = i;
    while (j > 0 && before(k, keys[j - 1])) {
      list[j] = list[j - 1];
      keys[j] = keys[j - 1];
      --j;
    }
    list[j] = player;
    keys[j] = k;
  }
}

}  // namespace ov
