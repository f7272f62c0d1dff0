// A file read a block at a time into memory: the log and the country file are
// taken from their blocks, so that a line end is found by searching memory
// rather than by a locked stdio call per byte.
#ifndef QUORVEL_CORE_BLOCK_READER_H_
#define QUORVEL_CORE_BLOCK_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace quorvel {

// Bytes read at once: a few lines of a log would take as many reads, a
// 200 MB log some 3,000.
inline constexpr std::size_t kReadBlockBytes = 65536;

// The block of a file being read and the place in it. Zeroed, nothing is read
// yet. Once its first block is read, nothing else reads the file.
struct BlockReader {
  std::array<char, kReadBlockBytes> bytes{};  // the block read last
  std::uint32_t pos{};                        // next byte to take, 0 to end
  std::uint32_t end{};  // bytes of the block, 0 to kReadBlockBytes
  bool ended{};         // the file ended or failed: nothing more is read

  // Forgets the block, for a file opened anew.
  void Restart() {
    pos = 0;
    end = 0;
    ended = false;
  }

  // The bytes read and not yet taken.
  std::string_view Left() const { return {bytes.data() + pos, end - pos}; }
};

// Reads the next block of `file` into `reader`, once every byte of the last
// one has been taken. False when no byte came: at the end of the file, or at
// a read error (ferror tells which). After a short read, whatever it held,
// the file is not read again: a later read would go on past bytes a failed
// read lost, or wait on a terminal that already ended.
bool FillBlock(BlockReader& reader, std::FILE* file);

// Reads the first byte of `file` through the stream's own buffer and puts it
// back; false when that read fails (a directory opens, then fails its first
// read). The first read of every file is so one of the system's block size,
// and the blocks that follow begin where it ended.
bool ProbeFirstRead(std::FILE* file);

// The next byte of `file` as an unsigned char, or EOF once it has ended or
// failed.
inline int NextByte(BlockReader& reader, std::FILE* file) {
  if (reader.pos == reader.end && !FillBlock(reader, file)) return EOF;
  return static_cast<unsigned char>(reader.bytes[reader.pos++]);
}

}  // namespace quorvel

#endif  // QUORVEL_CORE_BLOCK_READER_H_
