// Byte classes of the "C" locale, safe for every byte: a byte above 0x7F is
// neither a digit nor a letter.
#ifndef QUORVEL_CORE_CHAR_CLASS_H_
#define QUORVEL_CORE_CHAR_CLASS_H_

#include <cctype>

namespace quorvel {

// The program never sets a locale, so these are the classes of the "C" locale:
// its digits are 0 to 9 in every locale and its letters A to Z and a to z. The
// range tests give exactly what isdigit and isalpha give there and need no
// call into the C library per byte.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool IsDigitOrLetter(char c) { return IsDigit(c) || IsLetter(c); }

inline char UpperCase(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace quorvel

#endif  // QUORVEL_CORE_CHAR_CLASS_H_
