// The three layouts that exchange a name or category and a location or
// section instead of an RST, each read and tallied for good contacts.
#ifndef QUORVEL_CABRILLO_NAME_LAYOUTS_H_
#define QUORVEL_CABRILLO_NAME_LAYOUTS_H_

#include "core/run_state.h"

namespace quorvel {

// Sent name and location, received call, name and location (DX when absent),
// and the transmitter id of multi-two logs. A good contact counts its call
// area, its name and its location.
Flow readNaqpQso(RunState& rs);

// Serial number, name and location, sent and received, without a transmitter
// id; counted as above.
Flow readSprintQso(RunState& rs);

// Category and section, sent and received; a good contact counts its call
// area and its section, the multiplier.
Flow readFieldDayQso(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_NAME_LAYOUTS_H_
