#ifndef QUORVEL_REPORT_RATE_ANALYSIS_H_
#define QUORVEL_REPORT_RATE_ANALYSIS_H_

#include "core/run_state.h"

namespace quorvel {

// The busiest run of `width` consecutive minutes: its QSO count and the HHMM
// times of its first and last minute.
struct BestWindow {
  std::int32_t count;
  std::int32_t start;
  std::int32_t end;
};

// UTC time of day, HHMM, of a minute of contest time.
std::int32_t minuteToHhmm(std::int32_t x);

// Best window of `width` minutes over the busy span of the log; of equally busy
// windows the first wins. No busy minute gives {0, 0, 0}.
BestWindow bestWindow(const RunState& rs, std::int32_t width);

// Best 60-, 30- and 10-minute rates, the histogram of QSOs per minute over the
// contest window, and for single-operator logs the band changes.
void writeRateAnalysis(const RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_RATE_ANALYSIS_H_
