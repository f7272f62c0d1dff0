#include "stats/keyed_tallies.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text_index.h"

namespace quorvel {
namespace {

constexpr std::size_t kShortKey = 8;

// A key of 1 to 8 bytes as a word, its first byte lowest: two pieces that may
// overlap (the same bytes at the same places), no loop over the bytes.
std::uint64_t KeyBytes(std::string_view key) {
  const std::size_t n = key.size();
  if (n >= 4) {
    return SipState::Word4(key, 0) | SipState::Word4(key, n - 4)
                                         << (8 * (n - 4));
  }
  return SipState::Byte(key, 0) | SipState::Byte(key, n / 2) << (8 * (n / 2)) |
         SipState::Byte(key, n - 1) << (8 * (n - 1));
}

// The cache's entry for a short key.
ShortKeyCache::Entry& EntryOf(ShortKeyCache& cache, std::uint64_t bytes,
                              std::uint32_t size) {
  return cache.entries[((bytes ^ size) * 0x9e3779b97f4a7c15u) >> 58];
}

// findOrAddKey for Multprefixes, whose slots only this file fills and nothing
// empties during a run: a key found at a slot stays the first key there. A
// short key found is kept in the cache. Out of line, so that the path of a
// cached key saves no registers for it.
[[gnu::noinline]] std::size_t IndexedSlot(RunState& rs, std::string_view key) {
  const std::size_t s = findOrAddKey(rs.Multprefixes, rs.multindex, key);
  if (s != 0 && !key.empty() && key.size() <= kShortKey) {
    const std::uint64_t bytes = KeyBytes(key);
    const auto size = static_cast<std::uint32_t>(key.size());
    EntryOf(rs.multcache, bytes, size) = {bytes, size,
                                          static_cast<std::uint32_t>(s)};
  }
  return s;
}

std::size_t MultiplierSlot(RunState& rs, std::string_view key) {
  if (key.empty() || key.size() > kShortKey) return IndexedSlot(rs, key);
  const std::uint64_t bytes = KeyBytes(key);
  const auto size = static_cast<std::uint32_t>(key.size());
  const ShortKeyCache::Entry& e = EntryOf(rs.multcache, bytes, size);
  if (e.slot != 0 && e.bytes == bytes && e.size == size) return e.slot;
  return IndexedSlot(rs, key);
}

}  // namespace

void countMultiplier(RunState& rs, std::string_view key) {
  countMultiplierOnBand(rs, key, static_cast<std::size_t>(rs.band));
}

void countMultiplierOnBand(RunState& rs, std::string_view key,
                           std::size_t band) {
  const std::size_t s = MultiplierSlot(rs, key);
  if (s == 0) return;  // no room for a new key: counted nowhere in this table
  rs.Multtotals[s][band] += 1;
  rs.Multtotals[0][band] += 1;
  rs.Multtotals[s][kTotalSlot] += 1;
}

void countName(RunState& rs, std::string_view key) {
  const std::size_t s = findOrAddKey(rs.Names, rs.nameindex, key);
  if (s == 0) return;
  const auto band = static_cast<std::size_t>(rs.band);
  rs.Nametotals[s][band] += 1;
  rs.Nametotals[s][kTotalSlot] += 1;
}

}  // namespace quorvel
