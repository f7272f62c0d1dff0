// The run from start to end: banner, file names, the line loop over the log,
// the report and the exit status.
#ifndef QUORVEL_DRIVER_PROGRAM_DRIVER_H_
#define QUORVEL_DRIVER_PROGRAM_DRIVER_H_

#include "core/run_state.h"

namespace quorvel {

// The process exit status of a run.
enum class ExitStatus {
  kReportWritten = 0,  // the report was written in full
  kAnswered = 0,       // --help or --version answered; no run
  kFileError = 1,      // a file could not be opened or the report not written
  kStoppedEarly = 2,   // the log's content stopped the run
  kUsageError = 64,    // a wrong option (EX_USAGE); nothing opened or written
};

// One whole run: banner, file names, the line loop, the report and the end.
// argv[1] and argv[2] name the log and the report when argc is 3; otherwise
// both are asked for on rs.consolein (standard input unless a test set it).
// argv[0] is not read: main hands over the names that follow the options.
ExitStatus RunProgram(RunState& rs, int argc, char** argv);

// Reads the next line of the log into cabrecord; false at the end of the file
// or at a read error (ferror tells which), where a part line read is dropped.
bool Getcabrecord(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_DRIVER_PROGRAM_DRIVER_H_
