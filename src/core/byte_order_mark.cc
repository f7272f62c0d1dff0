#include "core/byte_order_mark.h"

#include <cstdint>
#include <string_view>

namespace quorvel {

void SkipUtf8ByteOrderMark(BlockReader& reader, std::FILE* file) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (!FillBlock(reader, file)) return;
  if (reader.Left().substr(0, kMark.size()) == kMark) {
    reader.pos += static_cast<std::uint32_t>(kMark.size());
  }
}

}  // namespace quorvel
