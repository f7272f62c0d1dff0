#include "stats/keyed_tallies.h"

namespace quorvel {

void countMultiplier(RunState& rs, std::string_view key) {
  const std::size_t s = findOrAddKey(rs.Multprefixes, rs.multindex, key);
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
