#ifndef QUORVEL_REPORT_BREAKDOWN_TABLES_H_
#define QUORVEL_REPORT_BREAKDOWN_TABLES_H_

#include "core/run_state.h"

namespace quorvel {

// Continent summary, call lengths, country summary, multiplier summary (sorted
// by share) and exchange summary (sorted by name), each under its condition.
void writeBreakdownTables(const RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_BREAKDOWN_TABLES_H_
