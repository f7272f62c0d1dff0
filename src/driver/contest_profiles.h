#ifndef QUORVEL_DRIVER_CONTEST_PROFILES_H_
#define QUORVEL_DRIVER_CONTEST_PROFILES_H_

#include <string_view>

#include "core/run_state.h"

namespace quorvel {

// Which reader takes the rest of a contest's QSO: lines.
enum class QsoLayout { kRstExchange, kSweepstakes, kNaqp, kSprint, kFieldDay };

// What differs between contests at the level of the whole run.
struct ContestProfile {
  Contest key;
  const char* name;
  bool
      must_equal;  // the CONTEST: value must equal the name, else begin with it
  QsoLayout layout;
  bool country_file;  // the contest maps calls to countries with CTY.DAT
  int multiband;      // dupe rule flags
  int multimode;
  int hourstart;  // hour window in hour slots
  int hourend;
};

// The contest key of a CONTEST: value, or kNone.
Contest ContestKeyOf(std::string_view contestname);

// The profile of a supported contest; `key` must not be kNone.
const ContestProfile& ProfileOf(Contest key);

// Sets hourstart and hourend from the current contest key (slots 3 to 50 for
// none).
void setHourWindow(RunState& rs);

}  // namespace quorvel

#endif  // QUORVEL_DRIVER_CONTEST_PROFILES_H_
