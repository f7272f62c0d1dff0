#include "core/byte_order_mark.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorvel {
namespace {

// The bytes a reader takes from a file that starts with `start`.
std::string TextAfterMark(const std::string& start) {
  std::FILE* f = std::tmpfile();
  std::fwrite(start.data(), 1, start.size(), f);
  std::rewind(f);
  auto reader = std::make_unique<BlockReader>();
  SkipUtf8ByteOrderMark(*reader, f);
  std::string text;
  for (int c; (c = NextByte(*reader, f)) != EOF;)
    text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

TEST(ByteOrderMark, OnlyAWholeUtf8MarkAtTheStartIsDropped) {
  const std::string cases[][2] = {
      {"\xEF\xBB\xBFQSO:", "QSO:"},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB\xBF\xEF\xBB\xBFX", "\xEF\xBB\xBFX"},  // only the first
      {"QSO:", "QSO:"},
      {"", ""},
      {"\xEF", "\xEF"},
      {"\xEF\xBB", "\xEF\xBB"},
      {"\xEF\xBBX\n", "\xEF\xBBX\n"},
      {"\xEFX", "\xEFX"},
      {"\xEF\xEF\xBB\xBF", "\xEF\xEF\xBB\xBF"},
      {"\xFF\xFEQ", "\xFF\xFEQ"},  // a UTF-16 mark is not skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(c[1], TextAfterMark(c[0]));
  }
}

}  // namespace
}  // namespace quorvel
