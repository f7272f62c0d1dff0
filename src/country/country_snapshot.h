// The country file read once for many runs in one process: a run state that
// only loaded it, whose country section each run copies instead of reading
// the file again. The file of the working directory must not change while
// the runs go on.
#ifndef QUORVEL_COUNTRY_COUNTRY_SNAPSHOT_H_
#define QUORVEL_COUNTRY_COUNTRY_SNAPSHOT_H_

#include <mutex>

#include "core/run_state.h"

namespace quorvel {

class CountrySnapshot {
 public:
  // The run state that loaded the country file, read at the first call from
  // whichever thread makes it; the others wait for it. Null when that load was
  // not clean (it wrote a note, stopped, or found no file) or memory was
  // short: each run then loads the file itself, with its own notes.
  const RunState* Loaded();

 private:
  std::once_flag once_;
  RunStatePtr loaded_;
};

// Copies what loadCountryFile set in `from` (the country table and its
// indexes, the counts, the found flag and the main prefixes in Names) into
// `to`, a run state whose country section is still untouched.
void CopyCountrySection(const RunState& from, RunState& to);

// The country file for the run's first contact: a copy of rs.sharedcountry's
// table when that load was clean, else loadCountryFile.
Flow TakeCountryFile(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_COUNTRY_COUNTRY_SNAPSHOT_H_
