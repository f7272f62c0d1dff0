// The Sweepstakes layout, with the full exchange sent and received, and its
// precedent and check counters.
#ifndef QUORVEL_CABRILLO_SWEEPSTAKES_LAYOUT_H_
#define QUORVEL_CABRILLO_SWEEPSTAKES_LAYOUT_H_

#include "core/run_state.h"

namespace quorvel {

// Reads the Sweepstakes exchange (serial number, precedent, check, section,
// sent and received, and the received call), checks the contact for a dupe and
// counts a good one by precedent, check, call area and section.
Flow readSweepstakesQso(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_SWEEPSTAKES_LAYOUT_H_
