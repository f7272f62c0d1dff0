// The one way a run is stopped early: the message on the console (and in the
// report where the stop's kind says so), and a record in the run state of what
// stopped it, for every output that tells the run's end.
#ifndef QUORVEL_CORE_RUN_STOP_H_
#define QUORVEL_CORE_RUN_STOP_H_

#include "core/run_state.h"

namespace quorvel {

// Prints the message that stops the run and records it with its kind and, for
// a stop at a line, that line and its number. A kAtLineShown message is
// followed on the console by the line as read. Returns kStopRun.
[[gnu::format(printf, 3, 4)]] Flow StopRun(RunState& rs, StopKind kind,
                                           const char* format, ...);

}  // namespace quorvel

#endif  // QUORVEL_CORE_RUN_STOP_H_
