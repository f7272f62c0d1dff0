// The RST-and-exchange layout that ten contests share, read and tallied as the
// row of the run's contest says.
#ifndef QUORVEL_CABRILLO_RST_EXCHANGE_LAYOUT_H_
#define QUORVEL_CABRILLO_RST_EXCHANGE_LAYOUT_H_

#include "core/run_state.h"

namespace quorvel {

// Reads sent RST and exchange, received call, RST and exchange (and the
// transmitter id of multi-two logs) after the common fields, checks the contact
// for a dupe and applies the contest's tallies to a good one.
Flow readRstExchangeQso(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_RST_EXCHANGE_LAYOUT_H_
