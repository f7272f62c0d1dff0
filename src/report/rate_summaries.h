#ifndef QUORVEL_REPORT_RATE_SUMMARIES_H_
#define QUORVEL_REPORT_RATE_SUMMARIES_H_

#include <cstdint>

#include "core/run_state.h"

namespace quorvel {

// Writes every statistics section whose condition holds, in the report's fixed
// order, at the end of the log.
void writeReportSections(const RunState& rs);

// The per-transmitter (or per-mode) and overall hourly rate summaries, the
// gross/dupe/net line and the count of unique calls.
void writeRateSummaries(const RunState& rs);

// The body of a band-table row after its label: bands 160 to 10 m, the row's
// total and the percentage.
void writeBandRow(const RunState& rs, const BandRow& row, float pct);

// The body of a table's total row: the band totals of its row 0 and `total`.
void writeBandTotalRow(const RunState& rs, const BandRow& row0,
                       std::uint32_t total);

// 100 * count / total of two single-precision values, formed in double and kept
// in single precision; 0 when the total is 0.
float bandPercent(std::uint32_t count, std::uint32_t total);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_RATE_SUMMARIES_H_
