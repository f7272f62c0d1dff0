// Anonymous memory that starts at a huge-page boundary, for storage that a
// run writes densely: a fresh small page costs a fault and its zeroing,
// several microseconds each on a virtual machine, and a huge page of 2 MiB
// about as much as 70 of them. Linux only.
#ifndef QUORVEL_CORE_HUGE_PAGES_H_
#define QUORVEL_CORE_HUGE_PAGES_H_

#include <cstddef>

namespace quorvel {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// `bytes` rounded up to whole huge pages.
constexpr std::size_t WholeHugePages(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

#if defined(__linux__)
// Zeroed memory of `bytes` (whole huge pages) at a huge-page boundary, its
// first `dense` bytes asked for in huge pages (a hint: where it is refused
// the pages stay small and the memory the same); null when the system gives
// none. Given back with UnmapHugePages.
void* MapHugePages(std::size_t bytes, std::size_t dense);
void UnmapHugePages(void* memory, std::size_t bytes);
#endif

}  // namespace quorvel

#endif  // QUORVEL_CORE_HUGE_PAGES_H_
