// The RST-and-exchange layout that ten contests share, read and tallied as the
// row of the run's contest says.
#ifndef QUORVEL_CABRILLO_RST_EXCHANGE_LAYOUT_H_
#define QUORVEL_CABRILLO_RST_EXCHANGE_LAYOUT_H_

#include "cabrillo/field_scanner.h"
#include "core/run_state.h"

namespace quorvel {

// Reads sent RST and exchange, received call, RST and exchange (and the
// transmitter id of multi-two logs) after the common fields, checks the contact
// for a dupe and applies the contest's tallies to a good one. `map` is the map
// of the line the common fields were read from.
Flow readRstExchangeQso(RunState& rs, const LineMap& map);

// Its reading part: sent RST and exchange, received call, RST and exchange
// after the common fields. A line whose fields are whole runs of the map is
// read from the runs' bounds; any other line step by step.
Flow readRstFields(RunState& rs, const LineMap& map);

// The same, always step by step: the plain way that reading from the runs
// must agree with, byte for byte.
Flow readRstFieldsByStep(RunState& rs, const LineMap& map);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_RST_EXCHANGE_LAYOUT_H_
