// The comparison of two logs of one contest as plain text, side by side: the
// two logs' header values, their contacts per hour with the running lead,
// their totals, rates, band changes and operating time, and the calls both
// worked and those only one worked.
#ifndef QUORVEL_REPORT_COMPARE_REPORT_H_
#define QUORVEL_REPORT_COMPARE_REPORT_H_

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// The most calls each list of the comparison shows; the rest are counted.
inline constexpr std::size_t kListedCalls = 200;

// Writes the comparison of the run `log` (read from `log_name`) with the run
// `other` (from `other_name`) after the banner the caller wrote. Both runs
// read their logs to the end, both of one contest; the figures of each are
// its own report's.
void WriteComparison(const RunState& log, std::string_view log_name,
                     const RunState& other, std::string_view other_name,
                     std::FILE* out);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_COMPARE_REPORT_H_
