// The rate sections of the report: the best rates over 60, 30 and 10 minutes,
// the best 1-minute rates and the band changes.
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

// Section 5: the best 60-, 30- and 10-minute rates.
void WriteBestRates(const RunState& rs);

// Section 6: the minutes of the contest window counted by their number of
// QSOs, from the highest rate that occurred down to 1.
void WriteBestMinutes(const RunState& rs);

// Section 7: the band changes and probable second-radio QSOs.
void WriteBandChanges(const RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_RATE_ANALYSIS_H_
