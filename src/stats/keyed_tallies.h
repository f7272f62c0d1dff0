// Tallies by text key, multipliers and names: each new key takes the first
// free slot of its table and every good contact counts on its band.
#ifndef QUORVEL_STATS_KEYED_TALLIES_H_
#define QUORVEL_STATS_KEYED_TALLIES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// The slot of `key` in a key table (keys in slots 1 upward, the first empty one
// ending them), storing it in the first free slot when it is new. An empty key
// matches the first free slot without filling it. Returns 0 when the key is new
// and no slot is free, or when it is longer than the table's keys.
//
// `index` finds the slot a scan from slot 1 would find. Keys are written here,
// or in slot order before the first count (the country file's main prefixes):
// the slots filled since the last call join the index in slot order, up to the
// first empty one, and a key held twice is found at its first slot.
template <std::size_t N, std::size_t kSlots>
std::size_t findOrAddKey(std::array<FixedText<N>, kSlots>& table,
                         KeyIndex& index, std::string_view key) {
  static_assert(kSlots <= decltype(index.keys)::kMaxRecords);
  if (key.size() > N) return 0;
  const auto key_of = [&table](std::int32_t s) {
    return table[static_cast<std::size_t>(s)].view();
  };
  while (index.filed + 1 < kSlots && !table[index.filed + 1].empty()) {
    ++index.filed;
    index.keys.AddFirst(table[index.filed].view(),
                        static_cast<std::int32_t>(index.filed), key_of);
  }
  if (const std::int32_t s = index.keys.Find(key, key_of); s != 0) {
    return static_cast<std::size_t>(s);
  }
  const std::size_t free_slot = index.filed + 1;
  if (free_slot >= kSlots) return 0;
  if (key.empty()) return free_slot;
  static_cast<void>(table[free_slot].assign(key));
  index.filed = free_slot;
  index.keys.AddFirst(key, static_cast<std::int32_t>(free_slot), key_of);
  return free_slot;
}

// Counts the current good contact under a multiplier key on its band.
void countMultiplier(RunState& rs, std::string_view key);

// countMultiplier for a good contact on `band`, not the current one's.
void countMultiplierOnBand(RunState& rs, std::string_view key,
                           std::size_t band);

// Counts the current good contact under a name key (row 0 untouched).
void countName(RunState& rs, std::string_view key);

}  // namespace quorvel

#endif  // QUORVEL_STATS_KEYED_TALLIES_H_
