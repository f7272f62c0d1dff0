#include "core/char_class.h"

#include <gtest/gtest.h>

#include <cctype>

namespace quorvel {
namespace {

// The tests run, as the program does, in the "C" locale.
TEST(CharClass, EveryByteIsClassedAsTheCLibraryClassesIt) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char c = static_cast<char>(b);
    EXPECT_EQ(std::isdigit(b) != 0, IsDigit(c));
    EXPECT_EQ(std::isalpha(b) != 0, IsLetter(c));
    EXPECT_EQ(std::isalnum(b) != 0, IsDigitOrLetter(c));
    EXPECT_EQ(static_cast<char>(std::toupper(b)), UpperCase(c));
  }
}

}  // namespace
}  // namespace quorvel
