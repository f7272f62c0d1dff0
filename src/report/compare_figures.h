// The figures two runs of one contest are laid side by side by: their hour
// rows paired and the lead between them, and the calls both worked, those
// only the log worked and those only the other log worked.
#ifndef QUORVEL_REPORT_COMPARE_FIGURES_H_
#define QUORVEL_REPORT_COMPARE_FIGURES_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "report/run_figures.h"

namespace quorvel {

// One hour of the contest window in both runs: the same hour slot, each
// run's row as its report has it, and the log's running total less the
// other's.
struct HourPair {
  HourRow log;
  HourRow other;
  std::int64_t lead;
};

// The window's hours of both runs, in order; both runs are of one contest,
// so their windows are the same slots.
std::vector<HourPair> PairedHours(const RunState& log, const RunState& other);

// Calls of one kind: the calls in the order first worked, and per band the
// calls counted there (slots kFirstBand to kLastBand).
struct CallGroup {
  std::vector<std::string_view> calls;
  std::array<std::uint32_t, kLastBand + 1> by_band{};
};

// The distinct calls of both dupe sheets, three ways. A call is the same
// call when its text is the same, as the dupe sheet compares calls. The
// lists: the calls in both sheets and the log's own in the log's order, the
// other's own in the other's. Per band: a call counts for both when both
// worked it on the band, for one log alone when only that log worked it
// there (so a call both worked, on different bands, counts per band for
// each alone).
struct CallSplit {
  CallGroup both;
  CallGroup only_log;
  CallGroup only_other;
};

// The views point into the two run states, which must outlive the result.
CallSplit SplitCalls(const RunState& log, const RunState& other);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_COMPARE_FIGURES_H_
