// The start of every QSO: line (the first-QSO gate, the count and the
// hand-over to the contest's layout) and the hour window of the log.
#ifndef QUORVEL_DRIVER_QSO_RECORD_H_
#define QUORVEL_DRIVER_QSO_RECORD_H_

#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// Handles a QSO: line: the first-QSO gate at the first contact, the count with
// its progress message, the common fields and the contest's layout reader.
Flow QSOrecord(RunState& rs);

// A guess at the received call of the line that `next` begins, for hints
// only: where the line begins with "QSO:" and has a blank at the kept
// prefix's last column (the blank after the sent exchange), the run of
// non-blanks after the blanks there, if a blank or a line end ends it within
// `next` and it fits a call. Empty when there is no prefix or no guess. Reads
// no byte outside `next` or the prefix.
std::string_view GuessNextCall(const LinePrefix& prefix, std::string_view next);

// Sets hourstart and hourend, at the end of the log, from the row of the
// contest key (two whole days, slots 3 to 50, when it is none).
void setHourWindow(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_DRIVER_QSO_RECORD_H_
