#include "core/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorvel {

#if defined(__linux__)
void* MapHugePages(std::size_t bytes, std::size_t dense) {
  // Mapped one huge page longer, so that an aligned stretch lies inside; the
  // rest is given back.
  void* const mapped = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* const at = static_cast<char*>(mapped);
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::size_t head = (kHugePage - start % kHugePage) % kHugePage;
  if (head != 0) munmap(at, head);
  munmap(at + head + bytes, kHugePage - head);
  static_cast<void>(madvise(at + head, dense, MADV_HUGEPAGE));
  return at + head;
}

void UnmapHugePages(void* memory, std::size_t bytes) {
  if (memory != nullptr) munmap(memory, bytes);
}
#endif

}  // namespace quorvel
