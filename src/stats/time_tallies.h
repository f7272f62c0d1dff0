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
