// The figures of a finished run that the companion files (the JSON statistics
// and the rate chart) share: the report's hour rows placed in contest time,
// the busiest window's place, and what stopped the run.
//
// Hour slots and minutes of contest time are tied by the first good contact:
// its slot begins at the whole hour of its minute, and every later slot one
// hour after the one before (both only move forward, and a backward step of
// the clock moves both one day on). Day 1 is the date of the first good
// contact; the evening hours before it are day 0. Without a good contact the
// window's first slot begins at its hour of day 1.
#ifndef QUORVEL_REPORT_RUN_FIGURES_H_
#define QUORVEL_REPORT_RUN_FIGURES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/run_state.h"

namespace quorvel {

// The hour slots of the report's rows and where they lie in contest time.
struct HourAxis {
  std::int32_t hourstart;     // first slot of the contest window
  std::int32_t hourend;       // last slot of the contest window
  std::int32_t slot1_minute;  // minute of contest time slot 1 begins at
};

// The run's hour window (the contest's, also when the run stopped before the
// end of the log set it) and the slots' place in contest time.
HourAxis HourAxisOf(const RunState& rs);

// Minute of contest time at which `slot` begins.
std::int32_t SlotFirstMinute(const HourAxis& axis, std::int32_t slot);

// Day of a minute of contest time: 1 from minute 0 to 1439, 0 before it.
std::int32_t DayOfMinute(std::int32_t minute);

// UTC time of day of a minute of contest time, HHMM.
std::int32_t HhmmOfMinute(std::int32_t minute);

// One row of an hourly table of the report.
struct HourRow {
  std::int32_t slot;
  std::int32_t hour;          // UTC hour, 0 to 23
  std::int32_t day;           // day of the hour's first minute
  std::int32_t first_minute;  // minute of contest time the hour begins at
  BandRow counts;             // bands in 1 to 6, the hour's total in kTotalSlot
  std::uint32_t cumulative;   // the table's contacts up to this hour, window
                              // rows only, as the report's running Total
};

// The rows of `table` (HourBandTotals or a transmitter's) for the window's
// slots, in order.
std::vector<HourRow> HourRowsOf(const RunState& rs, const HourBandTable& table);

// Minute of contest time where the busiest run of `width` minutes begins, the
// one bestWindow reports (the earliest of equally busy runs); nullopt without
// a good contact.
std::optional<std::int32_t> BestWindowFirstMinute(const RunState& rs,
                                                  std::int32_t width);

// What stopped the run.
struct RunStop {
  std::string message;  // the message, without its leading and final line ends
  std::string line;     // the log line it concerns without its line end; empty
                        // when it concerns none
};

// What stopped the run; nullopt when the log was read to its end.
std::optional<RunStop> RunStopOf(const RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_REPORT_RUN_FIGURES_H_
