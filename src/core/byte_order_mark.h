// The UTF-8 byte-order mark that some editors write at the start of a text
// file: it is no part of the text, and a first line read with it would not
// begin with its tag.
#ifndef QUORVEL_CORE_BYTE_ORDER_MARK_H_
#define QUORVEL_CORE_BYTE_ORDER_MARK_H_

#include <array>
#include <cstdio>

namespace quorvel {

// The bytes read at the start of a file that began like a byte-order mark
// without being one: the text's first bytes, to be taken before the file's
// next byte.
struct HeldBytes {
  std::array<char, 2> bytes{};
  int count = 0;
};

// Reads the start of `file`, which nothing has read yet, and drops a UTF-8
// byte-order mark (EF BB BF) found there. Any other first bytes stay text: at
// most two come back held, the one after them is pushed back on the file.
HeldBytes SkipUtf8ByteOrderMark(std::FILE* file);

}  // namespace quorvel

#endif  // QUORVEL_CORE_BYTE_ORDER_MARK_H_
