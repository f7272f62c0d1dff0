#include "report/band_rows.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace quorvel {

namespace {

constexpr int kField = 7;

// The row's text: seven numbers of up to ten digits, a share and its line end.
using RowText = std::array<char, 128>;

// Writes the `n` characters of `text`, kept last first, right-aligned in a
// field of 7 (or as they are, when they are more).
char* PutReversed(char* at, const char* text, int n) {
  for (int i = n; i < kField; ++i)
    *at++ = ' ';
  while (n > 0)
    *at++ = text[--n];
  return at;
}

// Writes `value` as "%7u" does, right-aligned in a field of 7.
char* PutCount(char* at, std::uint64_t value) {
  std::array<char, 20> digits{};
  int n = 0;
  do {
    digits[static_cast<std::size_t>(n++)] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return PutReversed(at, digits.data(), n);
}

// Writes `pct` as "%7.1f" does. A float times ten is exact in double (24 bits
// of mantissa and three more). Below 2^52, adding 2^52 leaves no bit below the
// units, so the sum is that value rounded to a whole number in the current
// rounding mode, as printf rounds the decimal value (a tie to even), and
// taking 2^52 off again is exact. A negative, huge or not finite share is
// left to printf.
char* PutShare(char* at, float pct) {
  static_assert(FLT_EVAL_METHOD == 0, "doubles are computed as doubles");
  constexpr double kUnitsOnly = 4503599627370496.0;  // 2^52
  const double scaled = static_cast<double>(pct) * 10.0;
  if (std::signbit(pct) || !(scaled < 1e15)) {
    const int n = std::snprintf(at, 64, "%7.1f", static_cast<double>(pct));
    return at + (n > 0 ? n : 0);
  }
  const double tenths = (scaled + kUnitsOnly) - kUnitsOnly;
  const auto whole = static_cast<std::uint64_t>(tenths);
  std::array<char, 24> text{};
  int n = 0;
  text[static_cast<std::size_t>(n++)] = static_cast<char>('0' + whole % 10);
  text[static_cast<std::size_t>(n++)] = '.';
  std::uint64_t rest = whole / 10;
  do {
    text[static_cast<std::size_t>(n++)] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  return PutReversed(at, text.data(), n);
}

// Writes bands 1 to 6 of `row` and `total`, as seven "%7u" do.
char* PutBands(char* at, const BandRow& row, std::uint32_t total) {
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b)
    at = PutCount(at, row[b]);
  return PutCount(at, total);
}

void WriteRow(const RunState& rs, const RowText& text, const char* end) {
  std::fwrite(text.data(), 1, static_cast<std::size_t>(end - text.data()),
              rs.outfile);
}

}  // namespace

void writeBandLabel(const RunState& rs, const char* label, std::size_t width) {
  const std::size_t n = std::strlen(label);
  std::array<char, 64> text{};
  if (n >= width || width > text.size()) {
    std::fwrite(label, 1, n, rs.outfile);
    for (std::size_t i = n; i < width; ++i)
      std::fputc(' ', rs.outfile);
    return;
  }
  std::memcpy(text.data(), label, n);
  std::memset(text.data() + n, ' ', width - n);
  std::fwrite(text.data(), 1, width, rs.outfile);
}

// The rows are formed here rather than by fprintf, which takes some thousands
// of instructions a row; the bytes are those of
// "%7u%7u%7u%7u%7u%7u%7u%7.1f\n" and "%7u%7u%7u%7u%7u%7u%7u\n".
void writeBandRow(const RunState& rs, const BandRow& row, float pct) {
  RowText text{};
  char* at = PutBands(text.data(), row, row[kTotalSlot]);
  at = PutShare(at, pct);
  *at++ = '\n';
  WriteRow(rs, text, at);
}

void writeBandTotalRow(const RunState& rs, const BandRow& row0,
                       std::uint32_t total) {
  RowText text{};
  char* at = PutBands(text.data(), row0, total);
  *at++ = '\n';
  WriteRow(rs, text, at);
}

float bandPercent(std::uint32_t count, std::uint32_t total) {
  if (total == 0) return 0.0f;
  const float c = static_cast<float>(count);
  const float t = static_cast<float>(total);
  return static_cast<float>(100.0 * static_cast<double>(c) /
                            static_cast<double>(t));
}

double CumulativePercent(std::uint32_t cumulativeqsos, std::uint32_t total) {
  if (total == 0) return 0.0;
  return 100.0 * static_cast<double>(static_cast<float>(cumulativeqsos)) /
         static_cast<double>(total);
}

float SinglePrecisionPercent(std::int32_t count, std::uint32_t total) {
  if (total == 0) return 0.0f;
  const float scaled = static_cast<float>(count) * 100.0f;
  return scaled / static_cast<float>(total);
}

}  // namespace quorvel
