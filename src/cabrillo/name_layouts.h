// The three layouts that exchange a name or category and a location or
// section instead of an RST, each read and tallied for good contacts.
#ifndef QUORVEL_CABRILLO_NAME_LAYOUTS_H_
#define QUORVEL_CABRILLO_NAME_LAYOUTS_H_

#include "core/run_state.h"

namespace quorvel {

// NAQP: sent name and location, received call, name and location (DX when
// absent), and the transmitter id of multi-two logs.
Flow readNaqpQso(RunState& rs);

// NA-SPRINT: serial numbers, names and locations.
Flow readSprintQso(RunState& rs);

// FIELD-DAY: categories and sections; the section is the multiplier.
Flow readFieldDayQso(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_NAME_LAYOUTS_H_
