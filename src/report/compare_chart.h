// The chart of a comparison of two logs of one contest: one self-contained
// SVG 1.1 picture of both logs' cumulative good contacts per hour on one
// axis, and under it each hour's difference as a bar above zero where the
// log made more contacts, below where the other log did.
#ifndef QUORVEL_REPORT_COMPARE_CHART_H_
#define QUORVEL_REPORT_COMPARE_CHART_H_

#include <cstdio>

#include "core/run_state.h"

namespace quorvel {

// The colours of the log and of the other log, from the Okabe-Ito palette;
// the other's line is dashed as well, so the two tell apart without colour.
inline constexpr const char* kLogColour = "#0072B2";
inline constexpr const char* kOtherColour = "#D55E00";

// Writes the chart of the comparison to `file`; the caller checks the file.
void WriteCompareChart(const RunState& log, const RunState& other,
                       std::FILE* file);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_COMPARE_CHART_H_
