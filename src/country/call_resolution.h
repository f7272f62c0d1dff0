// From a received call to its prefix, its country and continent in the
// country table and its U.S. call area, with the tallies of all three.
#ifndef QUORVEL_COUNTRY_CALL_RESOLUTION_H_
#define QUORVEL_COUNTRY_CALL_RESOLUTION_H_

#include <cstddef>
#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// Derives rxcallpfx, the part of rxcall that names where the station operates.
void getRxCallPfx(RunState& rs);

// Resolves rxcallpfx to its country record (ctypfx): an exact match first, else
// the longest entry that begins it, else the unknown country with a note in the
// report. Ties go to the first entry in file order.
void Findcountryprefix(RunState& rs);

// getRxCallPfx, then Findcountryprefix and the call area as getcallarea sets
// it. When UpdateDupesheet entered the contact of this line (cablinenumber), a
// call the sheet has resolved before takes the country and call area it
// resolved to then, without a lookup (rxcallpfx then stays as it was); the
// call of a contact the sheet did not enter is looked up afresh.
void ResolveCallCountry(RunState& rs);

// A hint for a new call still to come, guessed from its line: asks the memory
// for the lengths of entries with the call's first two bytes, which its lookup
// reads (a miss in a table of 256 KiB), and changes nothing.
void HintNewCallCountry(const RunState& rs, char first, char second);

// The country step of a good contact: ResolveCallCountry, countCountry,
// updateContTotals, and the call area counted as countCallArea counts it.
void CountCallCountry(RunState& rs);

// A good contact as the country step takes it: its received call, its band,
// and the dupe-sheet record that holds its call (0: none).
struct CountryContact {
  std::string_view call;  // a zero byte follows its bytes
  std::size_t band;
  std::size_t record;
};

// The dupe-sheet record of the current contact's call, or 0 when the dupe
// sheet did not enter this line's contact (it stopped, or was not asked).
// Inline: the tallies' queue builds its step in registers, which a call
// would spill.
inline std::size_t ContactDupeRecord(const RunState& rs) {
  // The dupe sheet's record is the call's when the sheet entered this line's
  // contact last: a line has one contact and one call, so its number proves
  // it without reading the record's call again.
  const bool entered = rs.dupeslot != 0 && rs.dupeslotline == rs.cablinenumber;
  return entered ? static_cast<std::size_t>(rs.dupeslot) : 0;
}

// CountCallCountry for a contact given by its fields, not by the current ones
// (rxcall, band, dupeslot): the step as a thread of its own takes it while the
// line loop reads on. It reads and writes only the country step's fields.
void CountContactCountry(RunState& rs, const CountryContact& contact);

// Writes the pages of the country step's tables that it reads before it
// writes them (the countries' rows, the short texts' cache), without changing
// a value, for a thread that takes the country steps while other threads of
// the process run: a page read first is mapped to the shared zero page, and
// its first write then faults again and makes the system flush the other
// threads' address translations.
void WriteCountryStepPages(RunState& rs);

// The country record ctypfx refers to (the unknown country for
// kUnknownCountry).
const countryprefix& CurrentCountry(const RunState& rs);

// Count the current good contact under the country, and the continent, of
// ctypfx.
void countCountry(RunState& rs);
void updateContTotals(RunState& rs);

// Sets callarea: 0 to 9 for a U.S. call area, 10 for any other call.
void getcallarea(RunState& rs);

// Counts the current good contact in callareatot under its call area.
void countCallArea(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_COUNTRY_CALL_RESOLUTION_H_
