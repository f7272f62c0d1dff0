// Operating time: the good contacts' minutes of contest time, the ones the
// rate windows read, split into operating periods at every break.
//
// A break is a gap of at least the break length between two consecutive good
// contacts (the later minute less the earlier). A period runs from its first
// contact's minute to its last contact's minute, both included, so a period of
// one contact is one minute long; the operating time is the sum of the periods'
// lengths. Contacts outside the contest window count like any other; a contact
// whose minute has no counter (after minute 4400) is in no period.
#ifndef QUORVEL_REPORT_OPERATING_TIME_H_
#define QUORVEL_REPORT_OPERATING_TIME_H_

#include <cstdint>
#include <vector>

#include "core/run_state.h"

namespace quorvel {

// One operating period, in minutes of contest time.
struct OperatingPeriod {
  std::int32_t first;      // minute of its first contact
  std::int32_t last;       // minute of its last contact
  std::uint32_t contacts;  // good contacts in it
};

struct OperatingTime {
  std::int32_t break_minutes;            // the shortest gap that is a break
  std::int32_t minutes_on;               // the periods' lengths added up
  std::vector<OperatingPeriod> periods;  // in time order; a break between
                                         // each two neighbours
};

// A period's length: its last minute less its first, plus one.
std::int32_t PeriodMinutes(const OperatingPeriod& p);

// The length of the break between two neighbouring periods: the minute of the
// first contact after it less the minute of the last contact before it.
std::int32_t BreakMinutes(const OperatingPeriod& before,
                          const OperatingPeriod& after);

// The break length of the run: breakminutes when the command line set it,
// else the contest's (60 for CQ-WPX, 30 for the others and for none).
std::int32_t BreakMinutesOf(const RunState& rs);

// The operating periods of the run's good contacts with gaps of at least
// `break_minutes` (1 to 1440) as breaks. No good contact gives no period.
OperatingTime OperatingTimeOf(const RunState& rs, std::int32_t break_minutes);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_OPERATING_TIME_H_
