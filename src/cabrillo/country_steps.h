// The country steps of the RST layout's good contacts: in the line loop, or on
// a thread of their own that the line loop feeds in line order.
//
// A country step reads only its contact's call, band and dupe-sheet record and
// the country table, and writes only the country step's fields (the prefix,
// the country, the call area, the country, continent and call-area tallies,
// the word kept beside the dupe record) and, for an unknown prefix, a note in
// the report. The line loop reads none of these while the thread runs, so the
// steps can trail it by thousands of contacts. The report is the one place
// both write: the line loop's notes go to the thread as steps of their own.
// Every result and every byte is the one the steps give in the line loop, in
// the same order.
#ifndef QUORVEL_CABRILLO_COUNTRY_STEPS_H_
#define QUORVEL_CABRILLO_COUNTRY_STEPS_H_

#include <cstddef>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// The multiplier of a good contact of a contest whose DX entrants count the
// states and provinces they work, and everyone else the countries: the
// exchange `exch` for a DX entrant, else the main prefix of the country the
// country step took (ctypfx), an empty key when the step did not run.
void CountStateOrCountry(RunState& rs, std::string_view exch, std::size_t band,
                         bool country_step_ran);

// Starts the thread, from the line loop's second contact on: only for a
// contest of the RST layout with the country file loaded by the run itself,
// only with a second core to run it, and never for a stopped run. False, with
// nothing started, otherwise (or when the system gives no thread), and the
// steps run in the line loop.
bool StartCountrySteps(RunState& rs);

// Whether the country steps go to the thread.
inline bool CountryStepsQueued(const RunState& rs) {
  return rs.countrysteps != nullptr;
}

// Queues the current good contact's country step (CountCallCountry, as of its
// call, band and dupe record now), and with `multiplier` its
// CountStateOrCountry after it.
void QueueCountryStep(RunState& rs, bool multiplier);

// Writes a note on the current line to the report: `format` (a literal,
// with one %s for the line in cabrecord), after the notes of the steps queued
// before it. At once when no thread runs, else by the thread in its turn.
void NoteLineInReport(RunState& rs, const char* format);

// Waits for the steps queued and ends the thread: the country step's fields
// are the line loop's again. Nothing when no thread runs.
void StopCountrySteps(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_COUNTRY_STEPS_H_
