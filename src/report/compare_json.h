// The comparison of two logs as one JSON object: each run's statistics as
// its --json file has them, and the calls both worked and those only one
// worked. The key names and shapes are the contract of the --json file of a
// comparison.
#ifndef QUORVEL_REPORT_COMPARE_JSON_H_
#define QUORVEL_REPORT_COMPARE_JSON_H_

#include <cstdio>

#include "core/run_state.h"
#include "report/json_output.h"

namespace quorvel {

// {"format": "quorvel-compare", "version": 1, "log": StatsJson(log),
//  "other": StatsJson(other), "calls": {"both", "only_log", "only_other"}},
// each call group {"total", "by_band", "calls"} with every call in the order
// first worked.
Json CompareJson(const RunState& log, const RunState& other);

// Writes JsonText(CompareJson(log, other)) to `file`; the caller checks it.
void WriteCompareJson(const RunState& log, const RunState& other,
                      std::FILE* file);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_COMPARE_JSON_H_
