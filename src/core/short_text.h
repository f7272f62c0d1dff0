// Short texts (calls, prefixes, keys, fields) read and compared a word at a
// time, in pieces that may overlap: no loop over their bytes, no byte read
// past their end, and no call of memcmp, which costs more than such a text.
#ifndef QUORVEL_CORE_SHORT_TEXT_H_
#define QUORVEL_CORE_SHORT_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel {

// A text's bytes as two words: `head` its first eight and `tail` its last
// eight when it has eight or more; a shorter one has its first and last four
// bytes in `head` (or, under four, its first, middle and last byte) and no
// tail. With its size they tell a text of up to 16 bytes.
struct TextWords {
  std::uint64_t head;
  std::uint64_t tail;
};

inline TextWords WordsOf(std::string_view text) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  TextWords w{0, 0};
  if (n >= 8) {
    std::memcpy(&w.head, p, sizeof w.head);
    std::memcpy(&w.tail, p + n - 8, sizeof w.tail);
  } else if (n >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 4, sizeof last);
    w.head = first | std::uint64_t{last} << 32;
  } else if (n > 0) {
    w.head = static_cast<unsigned char>(p[0]) |
             std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
             std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
  }
  return w;
}

// Whether the first and the last `sizeof(Word)` of the n bytes at `a` and
// `b` are the same: for n from sizeof(Word) to twice that, all of them.
template <typename Word>
bool SameEnds(const char* a, const char* b, std::size_t n) {
  Word a_head;
  Word a_tail;
  Word b_head;
  Word b_tail;
  std::memcpy(&a_head, a, sizeof a_head);
  std::memcpy(&a_tail, a + n - sizeof a_tail, sizeof a_tail);
  std::memcpy(&b_head, b, sizeof b_head);
  std::memcpy(&b_tail, b + n - sizeof b_tail, sizeof b_tail);
  return ((a_head ^ b_head) | (a_tail ^ b_tail)) == 0;
}

// Whether the n bytes at `a` and `b`, at most 16, are the same: a word or two
// of each (under four bytes, the first, middle and last byte cover them).
inline bool SameShortText(const char* a, const char* b, std::size_t n) {
  if (n >= 8) return SameEnds<std::uint64_t>(a, b, n);
  if (n >= 4) return SameEnds<std::uint32_t>(a, b, n);
  return n == 0 ||
         (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Whether two texts hold the same bytes: up to 16 bytes as SameShortText
// compares them, a longer text by memcmp.
inline bool SameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
  return SameShortText(a.data(), b.data(), n);
}

}  // namespace quorvel

#endif  // QUORVEL_CORE_SHORT_TEXT_H_
