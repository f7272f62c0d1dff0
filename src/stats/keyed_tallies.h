// Tallies by text key, multipliers and names: each new key takes the first
// free slot of its table and every good contact counts on its band.
#ifndef QUORVEL_STATS_KEYED_TALLIES_H_
#define QUORVEL_STATS_KEYED_TALLIES_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// The slot of `key` in a key table (keys in slots 1 upward, the first empty one
// ending them), storing it in the first free slot when it is new. An empty key
// matches the first free slot without filling it. Returns 0 when the key is new
// and no slot is free, or when it is longer than the table's keys.
template <std::size_t N, std::size_t kSlots>
std::size_t findOrAddKey(std::array<FixedText<N>, kSlots>& table,
                         std::string_view key) {
  if (key.size() > N) return 0;
  for (std::size_t s = 1; s < kSlots; ++s) {
    if (table[s].empty()) {
      static_cast<void>(table[s].assign(key));
      return s;
    }
    if (table[s] == key) return s;
  }
  return 0;
}

// Counts the current good contact under a multiplier key on its band.
void countMultiplier(RunState& rs, std::string_view key);

// Counts the current good contact under a name key (row 0 untouched).
void countName(RunState& rs, std::string_view key);

}  // namespace quorvel

#endif  // QUORVEL_STATS_KEYED_TALLIES_H_
