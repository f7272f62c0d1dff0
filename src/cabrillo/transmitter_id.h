// The transmitter id that multi-two logs carry at the end of their QSO: lines,
// read by the layouts that have one and fed into the transmitter tallies.
#ifndef QUORVEL_CABRILLO_TRANSMITTER_ID_H_
#define QUORVEL_CABRILLO_TRANSMITTER_ID_H_

#include "core/run_state.h"

namespace quorvel {

// Reads a multi-two log's transmitter id at the current column: the id is
// learned, and the contact counted for it when it is not a dupe. A line that
// ends where the id stands is counted for no transmitter.
Flow readTransmitterId(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_TRANSMITTER_ID_H_
