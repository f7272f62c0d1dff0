// The band-table row that most report tables share, and the percentage rules
// of the report: one function per rule.
#ifndef QUORVEL_REPORT_BAND_ROWS_H_
#define QUORVEL_REPORT_BAND_ROWS_H_

#include <cstddef>
#include <cstdint>

#include "core/run_state.h"

namespace quorvel {

// A row's label as "%-*s" writes it: left in a field of `width`, all of it
// when longer.
void writeBandLabel(const RunState& rs, const char* label, std::size_t width);

// The body of a band-table row after its label: bands 160 to 10 m, the row's
// total and the percentage.
void writeBandRow(const RunState& rs, const BandRow& row, float pct);

// The body of a table's total row: the band totals of its row 0 and `total`.
void writeBandTotalRow(const RunState& rs, const BandRow& row0,
                       std::uint32_t total);

// The band tables' rule: 100 * count / total of the two values in single
// precision, formed in double and kept in single precision.
float bandPercent(std::uint32_t count, std::uint32_t total);

// The overall rate summary's running share: the running count passes through
// single precision, the total does not, and the share stays in double.
double CumulativePercent(std::uint32_t cumulativeqsos, std::uint32_t total);

// The Sweepstakes and call-area tables' rule: 100 * count / total formed
// wholly in single precision.
float SinglePrecisionPercent(std::int32_t count, std::uint32_t total);

// Each rule gives 0 for a total of 0.

}  // namespace quorvel

#endif  // QUORVEL_REPORT_BAND_ROWS_H_
