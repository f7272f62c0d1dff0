// The UTF-8 byte-order mark that some editors write at the start of a text
// file: it is no part of the text, and a first line read with it would not
// begin with its tag.
#ifndef QUORVEL_CORE_BYTE_ORDER_MARK_H_
#define QUORVEL_CORE_BYTE_ORDER_MARK_H_

#include <cstdio>

#include "core/block_reader.h"

namespace quorvel {

// Reads the first block of `file` into `reader`, which has read nothing yet,
// and drops a UTF-8 byte-order mark (EF BB BF) at its start. Any other first
// bytes stay text. A block is full unless the file ended or failed there, so
// a mark at the start is never split between two blocks.
void SkipUtf8ByteOrderMark(BlockReader& reader, std::FILE* file);

}  // namespace quorvel

#endif  // QUORVEL_CORE_BYTE_ORDER_MARK_H_
