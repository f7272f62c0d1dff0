#ifndef QUORVEL_REPORT_CONTEST_TABLES_H_
#define QUORVEL_REPORT_CONTEST_TABLES_H_

#include "core/run_state.h"

namespace quorvel {

// Sweepstakes checks and precedents, U.S. call areas, and the tables drawn from
// the dupe sheet: calls by number of bands, the 3-band and 6-band station lists
// and the single-band counts, each under its condition.
void writeContestTables(const RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_CONTEST_TABLES_H_
