// The companion files of a run, the JSON statistics and the rate chart: kept
// off the log, the report and the country file, written after the report.
#ifndef QUORVEL_DRIVER_COMPANIONS_H_
#define QUORVEL_DRIVER_COMPANIONS_H_

#include "core/run_state.h"
#include "driver/command_line.h"

namespace quorvel {

// Takes --chart, --json and --break-minutes into the run state. False, with
// "Error: Can't write FILE." on the console, when a companion's name is longer
// than a file name can be: it is never written under a shortened name.
bool TakeCompanionOptions(RunState& rs, const CommandLine& cl);

// Before the report is opened: false, with the reason on the console, when a
// companion file asked for is by file identity the log, the report, a country
// file in the working directory, or the other companion.
bool CompanionNamesAreSafe(const RunState& rs);

// Whether two names are one file: the same text, one existing file by its
// identity (./log, a hard or symbolic link), or one path once the existing
// part of each is resolved (a file still to be created).
bool IsSameFile(const char* a, const char* b);

// Writes the companions asked for from the run as it stands, after the report
// (also after a stop). False, with "Error: Can't write FILE." on the console,
// when one could not be opened, written or closed; the other is still written.
bool WriteCompanions(const RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_DRIVER_COMPANIONS_H_
