#include "stats/keyed_tallies.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel {
namespace {

constexpr std::size_t kShortKey = 8;

std::uint64_t KeyBytes(std::string_view key) {
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    bytes |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
  }
  return bytes;
}

// findOrAddKey for Multprefixes, whose slots only this file fills and nothing
// empties during a run: a key found at a slot stays the first key there.
std::size_t MultiplierSlot(RunState& rs, std::string_view key) {
  if (key.empty() || key.size() > kShortKey) {
    return findOrAddKey(rs.Multprefixes, rs.multindex, key);
  }
  const std::uint64_t bytes = KeyBytes(key);
  const auto size = static_cast<std::uint32_t>(key.size());
  ShortKeyCache::Entry& e =
      rs.multcache.entries[((bytes ^ size) * 0x9e3779b97f4a7c15u) >> 58];
  if (e.slot != 0 && e.bytes == bytes && e.size == size) return e.slot;
  const std::size_t s = findOrAddKey(rs.Multprefixes, rs.multindex, key);
  if (s != 0) e = {bytes, size, static_cast<std::uint32_t>(s)};
  return s;
}

}  // namespace

void countMultiplier(RunState& rs, std::string_view key) {
  const std::size_t s = MultiplierSlot(rs, key);
  if (s == 0) return;  // no room for a new key: counted nowhere in this table
  const auto band = static_cast<std::size_t>(rs.band);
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
