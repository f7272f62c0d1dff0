#include "core/run_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedBytes =
    (sizeof(RunState) + kHugePage - 1) / kHugePage * kHugePage;
constexpr std::size_t kDenseBytes =
    (offsetof(RunState, ctytable) + 2 * kHugePage - 1) / kHugePage * kHugePage;
static_assert(kDenseBytes <= kMappedBytes);

// Zeroed storage for a RunState at a huge-page boundary, or null.
void* MapZeroedState() {
  // Mapped one huge page longer, so that an aligned stretch lies inside; the
  // rest is given back.
  void* const mapped =
      mmap(nullptr, kMappedBytes + kHugePage, PROT_READ | PROT_WRITE,
           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* const bytes = static_cast<char*>(mapped);
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::size_t head = (kHugePage - start % kHugePage) % kHugePage;
  if (head != 0) munmap(bytes, head);
  munmap(bytes + head + kMappedBytes, kHugePage - head);
  // A hint: where it is refused the pages stay small and the state the same.
  static_cast<void>(madvise(bytes + head, kDenseBytes, MADV_HUGEPAGE));
  return bytes + head;
}

}  // namespace

void RunStateFree::operator()(RunState* rs) const {
  if (rs != nullptr) munmap(rs, kMappedBytes);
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
