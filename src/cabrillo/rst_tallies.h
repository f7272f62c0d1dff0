// The tallies of the RST layout's contacts after the dupe sheet has judged
// them, and the country file's load: in the line loop, or on a thread of
// their own that the line loop feeds in line order.
//
// The tallies of a good contact (its hour, minute and band change, its
// country, continent and call area, its mode as a transmitter, its
// multiplier) read only the contact's own fields, which the line loop hands
// over with it, and tables nothing in the line loop reads while the thread
// runs; so does the country file's load. The line loop reads the file's bytes
// itself, so that a missing file or a read error stops or notes the run where
// it always did, and the thread loads them before its first contact. The
// console and the report are where both write: the load's notes and an
// unknown prefix's come from the thread, and what the line loop writes
// meanwhile goes to the thread in its turn (a progress line, a missing
// exchange) or waits for it (a stop). Any other line (a header, the end of the
// log) ends the thread first. Every result and every byte is the one the loop
// alone gives, in the same order.
#ifndef QUORVEL_CABRILLO_RST_TALLIES_H_
#define QUORVEL_CABRILLO_RST_TALLIES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/contest_table.h"
#include "core/run_state.h"
#include "country/country_file.h"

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

// Whether the first-QSO gate may start the thread: for a contest of the RST
// layout with a country file, a log without transmitter ids long enough to
// pay for a thread (a regular file of some thousands of contacts), read by
// ReadLog (linelooprunning), with a second core to run it, a run not stopped,
// and unless tallystepsinloop says otherwise.
bool MayStartTallySteps(const RunState& rs);

// Starts the thread at the first-QSO gate, for every contact from the first:
// when MayStartTallySteps, and with the country file loaded or `load`, its
// bytes read, which the thread loads before its first step (its notes to the
// console and the report come first). False, with nothing started, otherwise
// (or when the system gives no thread), and the tallies are taken in the line
// loop.
bool StartTallySteps(RunState& rs,
                     std::unique_ptr<CountryFileBytes> load = nullptr);

// Whether the tallies go to the thread.
inline bool TallyStepsQueued(const RunState& rs) {
  return rs.tallysteps != nullptr;
}

// Hands the thread the tallies of the current contact, which the dupe sheet
// has judged (notadupe), as of its fields now: the hour totals, country step,
// mode and multiplier of a good one, the mode of a dupe.
void QueueTallies(RunState& rs, RstMultiplier source);

// The console's progress line at the current contact, after what the steps
// handed over before it write.
void NoteProgress(RunState& rs);

// Notes in the report that the line in cabrecord has no received exchange,
// after the notes of the contacts handed over before it: at once when no
// thread runs, else by the thread in its turn.
void NoteMissingExchange(RunState& rs);

// Waits for the tallies handed over and ends the thread: their tables are the
// line loop's again. Nothing when no thread runs.
void StopTallySteps(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_RST_TALLIES_H_
