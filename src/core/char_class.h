// Byte classes of the "C" locale, safe for every byte: a byte above 0x7F is
// neither a digit nor a letter.
#ifndef QUORVEL_CORE_CHAR_CLASS_H_
#define QUORVEL_CORE_CHAR_CLASS_H_

#include <cctype>

namespace quorvel {

inline bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

inline bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

inline bool IsDigitOrLetter(char c) { return IsDigit(c) || IsLetter(c); }

inline char UpperCase(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace quorvel

#endif  // QUORVEL_CORE_CHAR_CLASS_H_
