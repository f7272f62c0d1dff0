#include "core/run_state.h"

#include <cstdlib>
#include <type_traits>

namespace quorvel {

// Zero bytes are every field's zero: null pointers, false, 0, empty texts and
// empty indexes. A RunState is an aggregate of such fields with a trivial
// destructor, so zeroed storage holds one as it comes.
static_assert(std::is_aggregate_v<RunState> &&
              std::is_trivially_destructible_v<RunState>);

void RunStateFree::operator()(RunState* rs) const { std::free(rs); }

RunStatePtr NewRunState() {
  // Value-initialising the struct would write all of it at once; calloc of a
  // block this size maps fresh zero pages and writes none of them.
  RunStatePtr rs(static_cast<RunState*>(std::calloc(1, sizeof(RunState))));
  if (!rs) return rs;
  // The fields whose initialiser is not zero (a test compares the whole
  // result with a value-initialised RunState).
  rs->cabversion = 2;
  rs->hoursub = 1;
  rs->nlswitch = 1;
  return rs;
}

}  // namespace quorvel
