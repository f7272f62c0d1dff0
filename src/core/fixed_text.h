// Fixed-capacity texts, the form of every text of the run state: writers keep
// what fits and say whether it all did.
#ifndef QUORVEL_CORE_FIXED_TEXT_H_
#define QUORVEL_CORE_FIXED_TEXT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/short_text.h"

namespace quorvel {

// A text of at most N bytes with its terminating zero, empty when zeroed.
// Writers keep at most N bytes and tell whether the whole text fitted.
template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = N;

  std::string_view view() const { return {data_.data(), size_}; }
  const char* c_str() const { return data_.data(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return i < size_ ? data_[i] : '\0'; }

  // Keeps the first N bytes of `text`; false when it had to cut.
  [[nodiscard]] bool assign(std::string_view text) {
    const std::size_t n = text.size() < N ? text.size() : N;
    if constexpr (N <= 16) {
      CopyShort(data_.data(), text.data(), n);
    } else if (n > 0) {
      std::memmove(data_.data(), text.data(), n);
    }
    data_[n] = '\0';
    size_ = static_cast<SizeType>(n);
    return n == text.size();
  }

  // assign for a text inside a longer buffer that can be read for at least
  // `readable` bytes from text.data(), none of them this text's own. Where
  // that is N bytes or more, N bytes are copied at once, a copy of fixed
  // length: the bytes kept past the terminating zero are never read.
  [[nodiscard]] bool assignWithin(std::string_view text, std::size_t readable) {
    if (readable < N) return assign(text);
    std::memcpy(data_.data(), text.data(), N);
    const std::size_t n = text.size() < N ? text.size() : N;
    data_[n] = '\0';
    size_ = static_cast<SizeType>(n);
    return n == text.size();
  }

  // assign for a text inside a buffer that can be read for at least
  // `readable` bytes from text.data(). A text of at most L bytes, L no more
  // than N, with L bytes readable is copied as L bytes at once, a copy of
  // fixed length: the bytes kept past the terminating zero are never read.
  template <std::size_t L>
  [[nodiscard]] bool assignShortWithin(std::string_view text,
                                       std::size_t readable) {
    static_assert(L <= N);
    if (text.size() > L || readable < L) return assign(text);
    std::memcpy(data_.data(), text.data(), L);
    data_[text.size()] = '\0';
    size_ = static_cast<SizeType>(text.size());
    return true;
  }

  // Appends the first bytes of `text` that fit; false when it had to cut.
  [[nodiscard]] bool append(std::string_view text) {
    const std::size_t room = N - size_;
    const std::size_t n = text.size() < room ? text.size() : room;
    if (n > 0) std::memmove(data_.data() + size_, text.data(), n);
    size_ = static_cast<SizeType>(size_ + n);
    data_[size_] = '\0';
    return n == text.size();
  }

  // Appends one byte; false (and nothing stored) when the text is full.
  [[nodiscard]] bool push_back(char c) {
    if (size_ >= N) return false;
    data_[size_] = c;
    ++size_;
    data_[size_] = '\0';
    return true;
  }

  void clear() {
    size_ = 0;
    data_[0] = '\0';
  }

  // Drops the last byte, if any.
  void pop_back() {
    if (size_ == 0) return;
    --size_;
    data_[size_] = '\0';
  }

  friend bool operator==(const FixedText& a, std::string_view b) {
    if constexpr (N <= 16) {
      return a.size() == b.size() &&
             SameShortText(a.c_str(), b.data(), b.size());
    } else {
      return a.view() == b;
    }
  }
  template <std::size_t M>
  friend bool operator==(const FixedText& a, const FixedText<M>& b) {
    return a == b.view();
  }

 private:
  // Copies the first and the last word of n bytes (n from one to two words),
  // both read before either is written.
  template <typename Word>
  static void CopyEnds(char* to, const char* from, std::size_t n) {
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
  }

  // Copies n bytes, at most 16, in at most two pieces that may overlap, every
  // byte read before any is written (the source may lie in the text itself).
  // The fields of a QSO line are a few bytes each: a call of memmove costs more
  // than the copy.
  static void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
      CopyEnds<std::uint64_t>(to, from, n);
    } else if (n >= 4) {
      CopyEnds<std::uint32_t>(to, from, n);
    } else if (n > 0) {
      const char first = from[0];
      const char middle = from[n / 2];
      const char last = from[n - 1];
      to[0] = first;
      to[n / 2] = middle;
      to[n - 1] = last;
    }
  }

  using SizeType = std::conditional_t<(N < 256), std::uint8_t, std::uint16_t>;
  static_assert(N < 65536, "FixedText is for short texts");

  std::array<char, N + 1> data_{};
  SizeType size_{};
};

}  // namespace quorvel

#endif  // QUORVEL_CORE_FIXED_TEXT_H_
