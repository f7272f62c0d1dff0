// Good contacts by hour slot and band, by minute of contest time, and per
// transmitter or mode; for single operators the band changes too.
//
// Hour slots are 53 consecutive clock hours: slot s is UTC hour
// (s + 21) mod 24, so slots 1 and 2 are 22h and 23h before the first
// midnight, 3 to 26 day 1, 27 to 50 day 2, 51 to 53 the first hours of day 3.
// A contact takes the first slot, at or after the previous contact's, with
// its hour. Minutes of contest time count from 00:00 UTC of the first good
// contact's date, one day more each time the clock goes backwards; minutes 0
// to 4400 have a counter.
#ifndef QUORVEL_STATS_TIME_TALLIES_H_
#define QUORVEL_STATS_TIME_TALLIES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// Fills Hourprefixes: slot s (1 to 53) holds the UTC hour (s + 21) mod 24.
void buildHourTable(RunState& rs);

// Counts one contact in a band table: in its hour row when it has one, and in
// row 0, the table's band totals.
inline void CountInHourTable(const RunState& rs, HourBandTable& table,
                             std::size_t band) {
  if (rs.hourslotfound) {
    const auto slot = static_cast<std::size_t>(rs.hoursub);
    table[slot][band] += 1;
    table[slot][kTotalSlot] += 1;
  }
  table[0][band] += 1;
}

inline void CountInHourTable(const RunState& rs, HourBandTable& table) {
  CountInHourTable(rs, table, static_cast<std::size_t>(rs.band));
}

// Files the current good contact by hour slot and band, by minute of contest
// time, and, for single-operator logs, in the band-change history. Inline: the
// dupe sheet calls it for every good contact.
//
// UpdateHourTotals takes the contact's minute of day, frequency and band, and
// the log's singleop, as given; updatehourtotals the current ones.
inline void UpdateHourTotals(RunState& rs, std::uint32_t thistxtimeint,
                             std::int32_t nfreq, std::size_t band,
                             bool singleop) {
  rs.thishour = static_cast<std::int32_t>(thistxtimeint / 60);

  // The slot search only moves forward; a contact whose hour comes in no later
  // slot (after 02:59 of day 3) stays out of the hour rows.
  std::int32_t slot = rs.hoursub;
  while (slot <= kHourSlots &&
         rs.Hourprefixes[static_cast<std::size_t>(slot)] != rs.thishour) {
    ++slot;
  }
  rs.hourslotfound = slot <= kHourSlots;
  if (rs.hourslotfound) rs.hoursub = slot;
  CountInHourTable(rs, rs.HourBandTotals, band);

  rs.itxfreq = nfreq;
  if (singleop) {
    rs.itxfreq3 = rs.itxfreq2;
    rs.itxfreq2 = rs.itxfreq1;
    rs.itxfreq1 = rs.itxfreq / 1000;
    if (rs.itxfreq1 != rs.itxfreq2 && rs.itxfreq2 != 0) {
      rs.bandchanges += 1;
      if (rs.itxfreq1 == rs.itxfreq3) rs.secondradioqsos += 1;
    }
  }

  // Minute of contest time: each backward step of the clock starts a new day.
  rs.qsotime = thistxtimeint + rs.dayadjust;
  if (rs.priorqsotime > rs.qsotime) {
    rs.dayadjust += kMinutesPerDay;
    rs.qsotime += kMinutesPerDay;
  }
  rs.priorqsotime = rs.qsotime;
  if (rs.qsotime < static_cast<std::uint32_t>(kMinuteSlots)) {
    rs.minuterates[rs.qsotime] += 1;
  }
}

inline void updatehourtotals(RunState& rs) {
  UpdateHourTotals(rs, rs.thistxtimeint, rs.nfreq,
                   static_cast<std::size_t>(rs.band), rs.singleop != 0);
}

// Learns tx0 (the first id seen) and tx1 (the first id differing from it).
void noteTransmitter(RunState& rs, std::string_view id);

// Adds the current good contact to the table of the transmitter whose id equals
// `id`, in the hour slot updatehourtotals found for it.
void countTransmitterQso(RunState& rs, std::string_view id);

// countTransmitterQso for a good contact on `band`, not the current one's.
void countTransmitterQso(RunState& rs, std::string_view id, std::size_t band);

}  // namespace quorvel

#endif  // QUORVEL_STATS_TIME_TALLIES_H_
