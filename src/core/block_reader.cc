#include "core/block_reader.h"

namespace quorvel {

bool FillBlock(BlockReader& reader, std::FILE* file) {
  reader.pos = 0;
  reader.end = 0;
  if (reader.ended) return false;
  // fread keeps asking until the block is full, so a short count is the end
  // of the file or a read error; the bytes before either are good.
  const std::size_t got =
      std::fread(reader.bytes.data(), 1, reader.bytes.size(), file);
  reader.end = static_cast<std::uint32_t>(got);
  if (got < reader.bytes.size()) reader.ended = true;
  return got > 0;
}

bool ProbeFirstRead(std::FILE* file) {
  const int c = std::getc(file);
  if (std::ferror(file) != 0) return false;
  if (c != EOF) std::ungetc(c, file);
  return true;
}

}  // namespace quorvel
