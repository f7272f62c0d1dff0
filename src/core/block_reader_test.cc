#include "core/block_reader.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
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

// The bytes of a file whose byte i is i * 7 (every byte value, 0xFF too) and
// a marker every block, so that a block given twice or out of turn shows.
std::string Numbered(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>(i * 7);
  for (std::size_t b = 0; b * kReadBlockBytes + 1 < size; ++b)
    bytes[b * kReadBlockBytes + 1] = static_cast<char>('A' + b % 26);
  return bytes;
}

// Read ahead on a thread, a file gives the same bytes in the same blocks as
// read in the line loop: a file of one block and a byte, of whole blocks and
// of more blocks than the ring holds, the thread started with the first block
// taken in full or only in part (the line loop may be anywhere in it).
TEST(ReadAhead, GivesTheBlocksAsReadWithoutIt) {
  for (const std::size_t size :
       {kReadBlockBytes + 1, 2 * kReadBlockBytes, 20 * kReadBlockBytes,
        20 * kReadBlockBytes + 17}) {
    for (const std::uint32_t taken : {0U, 100U, 65536U}) {
      SCOPED_TRACE(::testing::Message() << size << " bytes, " << taken);
      const std::string bytes = Numbered(size);
      std::FILE* f = FileOf(bytes);
      auto reader = std::make_unique<BlockReader>();
      ASSERT_TRUE(FillBlock(*reader, f));
      std::string read(reader->Left().substr(0, taken));
      reader->pos = taken;
      ASSERT_TRUE(StartReadAhead(*reader, f));
      std::vector<std::size_t> blocks;
      do {
        read += reader->Left();
        blocks.push_back(reader->end);
        reader->pos = reader->end;
      } while (FillBlock(*reader, f));
      EXPECT_TRUE(bytes == read);
      // Every block full but the last, as FillBlock reads them.
      for (std::size_t b = 0; b + 1 < blocks.size(); ++b)
        EXPECT_EQ(kReadBlockBytes, blocks[b]) << b;
      EXPECT_EQ(EOF, NextByte(*reader, f));
      EXPECT_EQ(0, std::ferror(f));
      StopReadAhead(*reader);
      EXPECT_EQ(nullptr, reader->ahead);
      std::fclose(f);
    }
  }
}

// Nothing is read ahead where the reading has ended (the first block was the
// last) or where a read may wait (a pipe): those are read without a thread.
TEST(ReadAhead, IsNotStartedAtTheEndOrOnAPipe) {
  std::FILE* f = FileOf(Numbered(kReadBlockBytes - 1));
  auto reader = std::make_unique<BlockReader>();
  ASSERT_TRUE(FillBlock(*reader, f));
  EXPECT_FALSE(StartReadAhead(*reader, f));
  EXPECT_EQ(nullptr, reader->ahead);
  std::fclose(f);

#if !defined(_WIN32)
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  const std::string bytes = Numbered(kReadBlockBytes + 5);
  std::thread writer([&] {
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()),
              ::write(ends[1], bytes.data(), bytes.size()));
    ::close(ends[1]);
  });
  std::FILE* pipe = ::fdopen(ends[0], "rb");
  reader = std::make_unique<BlockReader>();
  ASSERT_TRUE(FillBlock(*reader, pipe));
  EXPECT_FALSE(StartReadAhead(*reader, pipe));
  std::string read;
  do {
    read += reader->Left();
    reader->pos = reader->end;
  } while (FillBlock(*reader, pipe));
  writer.join();
  EXPECT_TRUE(bytes == read);
  std::fclose(pipe);
#endif
}

// The line loop may stop anywhere (END-OF-LOG:, a stop): the thread ends
// whether it waits for a slot of a full ring or reads, and nothing more is
// taken.
TEST(ReadAhead, StopsWhereverTheLineLoopStops) {
  const std::string bytes = Numbered(24 * kReadBlockBytes);
  for (const int blocks : {0, 1, 3, 11, 23}) {
    SCOPED_TRACE(blocks);
    std::FILE* f = FileOf(bytes);
    auto reader = std::make_unique<BlockReader>();
    ASSERT_TRUE(FillBlock(*reader, f));
    ASSERT_TRUE(StartReadAhead(*reader, f));
    for (int b = 0; b < blocks; ++b) {
      reader->pos = reader->end;
      ASSERT_TRUE(FillBlock(*reader, f));
      ASSERT_EQ(static_cast<char>('A' + (b + 1) % 26), reader->Left()[1]);
    }
    StopReadAhead(*reader);
    EXPECT_EQ("", reader->Left());
    EXPECT_FALSE(FillBlock(*reader, f));
    std::fclose(f);
  }
}

}  // namespace
}  // namespace quorvel
