// The tallies of the RST layout's contacts after the dupe sheet has judged
// them: in the line loop, or on a thread of their own that the line loop feeds
// in line order.
//
// The tallies of a good contact (its hour, minute and band change, its
// country, continent and call area, its mode as a transmitter, its
// multiplier) read only the contact's own fields, which the line loop hands
// over with it, and tables nothing in the line loop reads while the thread
// runs; for an unknown prefix they write a note in the report. So the thread
// can take them while the line loop reads on, thousands of contacts behind
// it. The report is the one place both write while it runs: the line loop's
// missing-exchange notes go to the thread in their turn, and whatever else
// writes to the report (a header line, the end of the log, a read error) ends
// the thread first. Every result and every byte is the one the loop alone
// gives, in the same order.
#ifndef QUORVEL_CABRILLO_RST_TALLIES_H_
#define QUORVEL_CABRILLO_RST_TALLIES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/contest_table.h"
#include "core/run_state.h"

namespace quorvel {

// Counts the multiplier of a good contact by the contest's source, from its
// received exchange `exch` on `band`; the country's main prefix exists only
// when the country step ran (else an empty key). A DX entrant (the log's
// arrlsectionisdx) counts its exchange instead; a state or province is
// counted under its key as kept in `stprov`.
void CountRstMultiplier(RunState& rs, RstMultiplier source,
                        std::string_view exch, std::size_t band,
                        bool country_step_ran, bool dx_entrant,
                        FixedText<7>& stprov);

// Starts the thread for the contacts after the current one, the first, once
// the country file is loaded: only for a contest of the RST layout whose
// country file held a country, a log without transmitter ids long enough to
// pay for a thread (a regular file of some thousands of contacts), a second
// core to run it, a run not stopped, and unless tallystepsinloop says
// otherwise. False, with nothing started, otherwise (or when the system gives
// no thread), and the tallies are taken in the line loop.
bool StartTallySteps(RunState& rs);

// Whether the tallies go to the thread.
inline bool TallyStepsQueued(const RunState& rs) {
  return rs.tallysteps != nullptr;
}

// Hands the thread the tallies of the current contact, which the dupe sheet
// has judged (notadupe), as of its fields now: the hour totals, country step,
// mode and multiplier of a good one, the mode of a dupe.
void QueueTallies(RunState& rs, RstMultiplier source);

// Notes in the report that the line in cabrecord has no received exchange,
// after the notes of the contacts handed over before it: at once when no
// thread runs, else by the thread in its turn.
void NoteMissingExchange(RunState& rs);

// Waits for the tallies handed over and ends the thread: their tables are the
// line loop's again. Nothing when no thread runs.
void StopTallySteps(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_RST_TALLIES_H_
