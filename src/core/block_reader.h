// A file read a block at a time into memory: the log and the country file are
// taken from their blocks, so that a line end is found by searching memory
// rather than by a locked stdio call per byte.
#ifndef QUORVEL_CORE_BLOCK_READER_H_
#define QUORVEL_CORE_BLOCK_READER_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

// Bytes read at once: a few lines of a log would take as many reads, a
// 200 MB log some 3,000.
inline constexpr std::size_t kReadBlockBytes = 65536;

// The thread that reads a file's blocks ahead into a ring of its own, and the
// ring; made by StartReadAhead.
class ReadAhead;

// The block of a file being read and the place in it. Zeroed, nothing is read
// yet. Once its first block is read, nothing else reads the file.
struct BlockReader {
  std::array<char, kReadBlockBytes> bytes{};  // the block read last
  const char* shared{};  // the read-ahead ring's block taken in place of
                         // bytes; null: bytes
  ReadAhead* ahead{};    // the thread reading the next blocks; null: none
  std::uint32_t pos{};   // next byte to take, 0 to end
  std::uint32_t end{};   // bytes of the block, 0 to kReadBlockBytes
  bool ended{};          // the file ended or failed: nothing more is read

  // Forgets the block, for a file opened anew.
  void Restart() {
    shared = nullptr;
    pos = 0;
    end = 0;
    ended = false;
  }

  // The block's first byte.
  const char* Data() const { return shared != nullptr ? shared : bytes.data(); }

  // The bytes read and not yet taken.
  std::string_view Left() const { return {Data() + pos, end - pos}; }
};

// Reads the next block of `file` into `reader`, once every byte of the last
// one has been taken, or takes it from the read-ahead ring when a thread reads
// the file. False when no byte came: at the end of the file, or at a read
// error (ferror tells which). After a short read, whatever it held, the file
// is not read again: a later read would go on past bytes a failed read lost,
// or wait on a terminal that already ended.
bool FillBlock(BlockReader& reader, std::FILE* file);

// From here on the blocks of `file` after the one in `reader` are read on a
// thread of their own, into a ring of a few blocks, while the lines of the
// blocks before are taken: FillBlock then takes them from the ring. They are
// read by the same calls, in the same order and with the same end rules as
// without the thread. Started only for a regular file that has not ended,
// and only when nothing else will read while it runs; on a pipe or a terminal
// a read made ahead could wait for bytes that never come. False, with
// nothing started, otherwise (or when the system gives no thread), and the
// blocks are read as before.
bool StartReadAhead(BlockReader& reader, std::FILE* file);

// Ends the thread of StartReadAhead, if one runs (it is joined, a read under
// way first ending), and frees its ring: nothing more is read through
// `reader`. Must come before the file is closed.
void StopReadAhead(BlockReader& reader);

// The size in bytes of `file`, a regular file; -1 for any other (a pipe, a
// terminal, a directory) or when the system does not tell.
std::int64_t RegularFileSize(std::FILE* file);

// Reads the first byte of `file` through the stream's own buffer and puts it
// back; false when that read fails (a directory opens, then fails its first
// read). The first read of every file is so one of the system's block size,
// and the blocks that follow begin where it ended.
bool ProbeFirstRead(std::FILE* file);

// The next byte of `file` as an unsigned char, or EOF once it has ended or
// failed. For a file read without a thread (the country file): the byte is
// taken from the reader's own block, without asking whose block it is.
inline int NextByte(BlockReader& reader, std::FILE* file) {
  if (reader.pos == reader.end && !FillBlock(reader, file)) return EOF;
  return static_cast<unsigned char>(reader.bytes[reader.pos++]);
}

#if defined(__SSE2__)
// 0xFF where the byte of `bytes` is a line feed or a zero byte, else 0.
inline __m128i LineStops(__m128i bytes) {
  return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                      _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
}

// Bit i set when byte i of the 16 of `stops` is set.
inline unsigned StopBits(__m128i stops) {
  return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

inline __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// The place of the first line feed or zero byte of the `n` bytes at `p`, or
// `n` when they hold neither: where a line or its text ends. Both are found in
// one pass, 32 bytes at a time where the machine has SSE2.
inline std::size_t FindLineStop(const char* p, std::size_t n) {
  const char* q = p;
  const char* const end = p + n;
#if defined(__SSE2__)
  if (n >= 32) {
    // The last place a step of 32 bytes may begin.
    const char* const last = end - 32;
    for (; q <= last; q += 32) {
      const __m128i low = LineStops(Load16(q));
      const __m128i high = LineStops(Load16(q + 16));
      if (StopBits(_mm_or_si128(low, high)) != 0) {
        const unsigned bits = StopBits(low) | StopBits(high) << 16;
        return static_cast<std::size_t>(q - p) +
               static_cast<std::size_t>(std::countr_zero(bits));
      }
    }
  }
  if (end - q >= 16) {
    const unsigned bits = StopBits(LineStops(Load16(q)));
    if (bits != 0) {
      return static_cast<std::size_t>(q - p) +
             static_cast<std::size_t>(std::countr_zero(bits));
    }
    q += 16;
  }
#endif
  for (; q != end; ++q) {
    if (*q == '\n' || *q == '\0') break;
  }
  return static_cast<std::size_t>(q - p);
}

}  // namespace quorvel

#endif  // QUORVEL_CORE_BLOCK_READER_H_
