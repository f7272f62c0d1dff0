#include "core/byte_order_mark.h"

#include <cstddef>

namespace quorvel {

HeldBytes SkipUtf8ByteOrderMark(std::FILE* file) {
  constexpr std::array<int, 3> kMark = {0xEF, 0xBB, 0xBF};
  HeldBytes held;
  for (std::size_t i = 0; i < kMark.size(); ++i) {
    const int c = std::getc(file);
    if (c != kMark[i]) {
      // Only one byte can be pushed back; the ones before it are held.
      std::ungetc(c, file);
      return held;
    }
    if (i < held.bytes.size()) {
      held.bytes[i] = static_cast<char>(c);
      held.count = static_cast<int>(i) + 1;
    }
  }
  return {};  // the whole mark: dropped
}

}  // namespace quorvel
