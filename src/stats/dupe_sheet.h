#ifndef QUORVEL_STATS_DUPE_SHEET_H_
#define QUORVEL_STATS_DUPE_SHEET_H_

#include "core/run_state.h"

namespace quorvel {

// Sets the sheet's capacity and prints it on the console.
void SetupDupesheet(RunState& rs);

// Enters the current contact in the dupe sheet under the contest's dupe rule,
// sets notadupe and counts it; a good contact is also filed in the time
// tallies.
void UpdateDupesheet(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_STATS_DUPE_SHEET_H_
