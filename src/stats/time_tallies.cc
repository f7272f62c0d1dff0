/*
 * Fills the hour-slot table and tallies contacts for the first two distinct ids seen, whether
 * transmitters or modes; noteTransmitter has to learn an id before countTransmitterQso can match
 * it.
 */
#include "stats/time_tallies.h"

namespace quorvel {

void buildHourTable(RunState& rs) {
  std::int32_t hour = 22;
  for (int s = 1; s <= kHourSlots; ++s) {
    // Wraps before the store, so slot 3 gets 0 and no slot holds 24.
    if (hour == 24) hour = 0;
    rs.Hourprefixes[static_cast<std::size_t>(s)] = hour;
    ++hour;
  }
}

void noteTransmitter(RunState& rs, std::string_view id) {
  if (rs.tx0.empty()) static_cast<void>(rs.tx0.assign(id));
  if (rs.tx1.empty() && !(rs.tx0 == id)) static_cast<void>(rs.tx1.assign(id));
}

void countTransmitterQso(RunState& rs, std::string_view id) {
  countTransmitterQso(rs, id, static_cast<std::size_t>(rs.band));
}

void countTransmitterQso(RunState& rs, std::string_view id, std::size_t band) {
  if (rs.tx0 == id) {
    CountInHourTable(rs, rs.tx0HourBandTotals, band);
    rs.tx0totalnetq += 1;
  }
  if (rs.tx1 == id) {
    CountInHourTable(rs, rs.tx1HourBandTotals, band);
    rs.tx1totalnetq += 1;
  }
}

}  // namespace quorvel
