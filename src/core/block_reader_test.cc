#include "core/block_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

std::FILE* FileOf(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

TEST(BlockReader, GivesEveryByteOfTheFileThenEof) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, kReadBlockBytes - 1, kReadBlockBytes,
        kReadBlockBytes + 1, 3 * kReadBlockBytes + 17}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>(i * 7);  // every byte value, 0xFF too
    std::FILE* f = FileOf(bytes);
    auto reader = std::make_unique<BlockReader>();
    std::string read;
    for (int c; (c = NextByte(*reader, f)) != EOF;)
      read += static_cast<char>(c);
    EXPECT_EQ(bytes, read);
    EXPECT_EQ(EOF, NextByte(*reader, f));
    EXPECT_EQ(0, std::ferror(f));
    std::fclose(f);
  }
}

// After a short read the file is not read again: bytes that come later (a
// terminal typed on, a file still being written) are not part of it.
TEST(BlockReader, ReadsNothingAfterTheEndOfTheFile) {
  std::FILE* f = FileOf("AB");
  auto reader = std::make_unique<BlockReader>();
  EXPECT_TRUE(FillBlock(*reader, f));
  EXPECT_EQ("AB", reader->Left());
  std::fputs("CD", f);  // the file grows after its end was read
  std::fseek(f, 2, SEEK_SET);
  EXPECT_FALSE(FillBlock(*reader, f));
  EXPECT_EQ("", reader->Left());
  EXPECT_EQ(EOF, NextByte(*reader, f));
  reader->Restart();  // the file read anew
  std::rewind(f);
  EXPECT_EQ('A', NextByte(*reader, f));
  std::fclose(f);
}

// The one-pass search against a byte loop: a stop (LF or zero) at every place
// of buffers of every length over a few steps of 32 and 16 bytes, among bytes
// that differ from a stop in one bit or by the sign bit. Past the buffer lie
// stops that must not be seen; the same bytes in a buffer of their own size
// let the sanitizers see a read past it.
TEST(BlockReader, LineStopIsTheFirstLineFeedOrZeroByte) {
  const auto plain = [](const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\0')
      ++i;
    return i;
  };
  const char near[] = {'\x0B', '\x08', '\x8A', '\x80', '\x01', '\r', ' '};
  for (std::size_t n = 0; n <= 100; ++n) {
    std::string bytes(n + 32, '\n');
    for (std::size_t i = 0; i <= n; ++i)
      bytes[i] = near[i % sizeof near];
    SCOPED_TRACE(n);
    EXPECT_EQ(n, FindLineStop(bytes.data(), n));
    for (std::size_t at = 0; at < n; ++at) {
      for (const char stop : {'\n', '\0'}) {
        std::string with = bytes;
        with[at] = stop;
        if (at + 3 < n) with[at + 3] = stop == '\n' ? '\0' : '\n';
        const std::size_t want = plain(with.substr(0, n));
        ASSERT_EQ(want, FindLineStop(with.data(), n)) << at;
        const std::vector<char> exact(with.begin(), with.begin() + n);
        ASSERT_EQ(want, FindLineStop(exact.data(), n)) << at;
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
