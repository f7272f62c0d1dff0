// The header tags the program uses (the contest, the category tags, the log's
// section, call and operators): stored, turned into the log's flags, echoed.
#ifndef QUORVEL_CABRILLO_HEADER_TAGS_H_
#define QUORVEL_CABRILLO_HEADER_TAGS_H_

#include "core/run_state.h"

namespace quorvel {

// Handles the current line when its tag `thiscabheader` is one of the seven
// header tags the program uses: stores the value, sets the log's flags and
// echoes it to the report and the console. `value_pos` is the position after
// the colon. Returns false, touching nothing, for any other tag.
bool readHeaderTag(RunState& rs, int value_pos);

}  // namespace quorvel

#endif  // QUORVEL_CABRILLO_HEADER_TAGS_H_
