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

#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// Fills Hourprefixes: slot s (1 to 53) holds the UTC hour (s + 21) mod 24.
void buildHourTable(RunState& rs);

// Files the current good contact by hour slot and band, by minute of contest
// time, and, for single-operator logs, in the band-change history.
void updatehourtotals(RunState& rs);

// Learns tx0 (the first id seen) and tx1 (the first id differing from it).
void noteTransmitter(RunState& rs, std::string_view id);

// Adds the current good contact to the table of the transmitter whose id equals
// `id`, in the hour slot updatehourtotals found for it.
void countTransmitterQso(RunState& rs, std::string_view id);

}  // namespace quorvel

#endif  // QUORVEL_STATS_TIME_TALLIES_H_
