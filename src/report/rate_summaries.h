// The first sections of the report: the hourly rate summaries per transmitter
// or mode and overall, the gross/dupe/net counts and the unique calls.
#ifndef QUORVEL_REPORT_RATE_SUMMARIES_H_
#define QUORVEL_REPORT_RATE_SUMMARIES_H_

#include "core/run_state.h"

namespace quorvel {

// Sections 1 and 2: the hourly table of the first and of the second
// transmitter (or mode). Its Total column shows each hour's own contacts, its
// Pct column the share of the transmitter's contacts up to that hour.
void WriteTransmitterSummaries(const RunState& rs);

// Section 3: the overall hourly table, with the running count under "Total".
void WriteOverallSummary(const RunState& rs);

// Section 4: gross, dupe and net contacts, and the unique calls.
void WriteCounts(const RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_RATE_SUMMARIES_H_
