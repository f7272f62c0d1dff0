#include "core/run_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "core/huge_pages.h"

namespace quorvel {

// Zero bytes are every field's zero: null pointers, false, 0, empty texts and
// empty indexes. A RunState is an aggregate of such fields with a trivial
// destructor, so zeroed storage holds one as it comes.
static_assert(std::is_aggregate_v<RunState> &&
              std::is_trivially_destructible_v<RunState>);

#if defined(__linux__)
namespace {

// The state is some 10 MB, of which a run touches a few. A fresh page costs a
// fault and its zeroing, several microseconds each on a virtual machine: the
// country table alone, written densely as the file is read, would take some
// 400 of them, most of a short run. A huge page of 2 MiB costs about as much
// as 70 small ones, and lookups spread over its tables miss the TLB less, so
// huge pages go where every run with a country file writes densely: the
// fields up to the country table and the table's first 2 MiB. The rest stays
// in small pages, which a run pays for only where it writes.
constexpr std::size_t kMappedBytes = WholeHugePages(sizeof(RunState));
constexpr std::size_t kDenseBytes =
    WholeHugePages(offsetof(RunState, ctytable) + kHugePage);
static_assert(kDenseBytes <= kMappedBytes);

// Zeroed storage for a RunState at a huge-page boundary, or null.
void* MapZeroedState() { return MapHugePages(kMappedBytes, kDenseBytes); }

}  // namespace

void RunStateFree::operator()(RunState* rs) const {
  UnmapHugePages(rs, kMappedBytes);
}
#else
void RunStateFree::operator()(RunState* rs) const { std::free(rs); }
#endif

RunStatePtr NewRunState() {
  // Value-initialising the struct would write all of it at once; fresh pages
  // of the system come zeroed, and none is written until a run touches it.
#if defined(__linux__)
  RunStatePtr rs(static_cast<RunState*>(MapZeroedState()));
#else
  RunStatePtr rs(static_cast<RunState*>(std::calloc(1, sizeof(RunState))));
#endif
  if (!rs) return rs;
  // The fields whose initialiser is not zero (a test compares the whole
  // result with a value-initialised RunState).
  rs->cabversion = 2;
  rs->hoursub = 1;
  rs->nlswitch = 1;
  return rs;
}

}  // namespace quorvel
