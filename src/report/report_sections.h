// The entry to the report writer: the statistics sections in the report's
// fixed order, each written only when its condition holds.
#ifndef QUORVEL_REPORT_REPORT_SECTIONS_H_
#define QUORVEL_REPORT_REPORT_SECTIONS_H_

#include "core/run_state.h"

namespace quorvel {

// Writes every statistics section whose condition holds, in the report's
// order, once, at the end of the log; the hour window is set by then.
void writeReportSections(const RunState& rs);

// Whether the report of this run has the section that `write` writes (one of
// the section writers), by the same condition writeReportSections applies.
bool IsSectionWritten(const RunState& rs, void (*write)(const RunState& rs));

}  // namespace quorvel

#endif  // QUORVEL_REPORT_REPORT_SECTIONS_H_
