#include "report/band_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

std::string Printed(double pct) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", pct);
  return buf;
}

TEST(BandRows, BandPercentIsKeptInSinglePrecision) {
  struct Case {
    std::uint32_t count;
    std::uint32_t total;
    const char* printed;
  };
  const Case cases[] = {
      {3, 2000, "0.2"},  // 0.15 in double prints 0.1
      {9, 2000, "0.4"},  // 0.45 in double prints 0.5
      {1, 3, "33.3"},   {2, 3, "66.7"}, {5, 5, "100.0"},
      {0, 7, "0.0"},    {0, 0, "0.0"},  // a zero total
      {4, 0, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.total));
    EXPECT_EQ(c.printed, Printed(bandPercent(c.count, c.total)));
  }
}

// The three rules print differently where a share ends in 5 at the second
// decimal: 0.15 lies just below it in double precision and just above it in
// single precision, 0.45 the other way round.
TEST(BandRows, EachTableKeepsItsOwnPercentageRule) {
  struct Case {
    std::uint32_t count;
    std::uint32_t total;
    const char* band;
    const char* cumulative;
    const char* single;
  };
  const Case cases[] = {
      {3, 2000, "0.2", "0.1", "0.2"}, {9, 2000, "0.4", "0.5", "0.4"},
      {1, 3, "33.3", "33.3", "33.3"}, {2000, 2000, "100.0", "100.0", "100.0"},
      {0, 0, "0.0", "0.0", "0.0"},    {7, 0, "0.0", "0.0", "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.total));
    EXPECT_EQ(c.band, Printed(bandPercent(c.count, c.total)));
    EXPECT_EQ(c.cumulative, Printed(CumulativePercent(c.count, c.total)));
    EXPECT_EQ(c.single, Printed(SinglePrecisionPercent(
                            static_cast<std::int32_t>(c.count), c.total)));
  }
}

TEST(BandRows, BandRowsAndTotalRows) {
  TestRun t;
  writeBandRow(*t.rs, BandRow{99, 1, 22, 333, 4444, 55555, 666666, 7777777},
               12.25f);
  writeBandTotalRow(*t.rs, BandRow{99, 1, 2, 3, 4, 5, 6, 7}, 42);
  EXPECT_EQ(
      "      1     22    333   4444  55555 6666667777777   12.2\n"  // 12.25 is
                                                                    // exact:
                                                                    // half to
                                                                    // even
      "      1      2      3      4      5      6     42\n",
      t.report());
}

// The rows are formed without printf: they must hold the bytes printf gives,
// at every share (ties at the second decimal, the widths of 0.0, 9.9 and
// 100.0, counts past their field) and every count.
TEST(BandRows, RowsHoldWhatPrintfWrites) {
  const float shares[] = {0.0f,   0.05f,   0.15f, 0.25f,      0.35f,  0.45f,
                          0.75f,  9.95f,   9.96f, 12.25f,     33.35f, 99.95f,
                          100.0f, 100.05f, 1e6f,  123456.75f, 4.2e11f};
  const BandRow rows[] = {
      {0, 0, 0, 0, 0, 0, 0, 0},
      {5, 1, 10, 999999, 1000000, 9999999, 10000000, 4294967295u},
      {0, 7, 0, 12, 0, 345, 0, 364},
  };
  TestRun t;
  std::string expected;
  for (const BandRow& row : rows) {
    for (float share : shares) {
      writeBandRow(*t.rs, row, share);
      std::array<char, 160> line{};
      std::snprintf(line.data(), line.size(), "%7u%7u%7u%7u%7u%7u%7u%7.1f\n",
                    row[1], row[2], row[3], row[4], row[5], row[6],
                    row[kTotalSlot], static_cast<double>(share));
      expected += line.data();
    }
    writeBandTotalRow(*t.rs, row, row[kTotalSlot]);
    std::array<char, 160> line{};
    std::snprintf(line.data(), line.size(), "%7u%7u%7u%7u%7u%7u%7u\n", row[1],
                  row[2], row[3], row[4], row[5], row[6], row[kTotalSlot]);
    expected += line.data();
  }
  for (std::uint32_t total : {1u, 3u, 7u, 2000u, 59937u}) {
    for (std::uint32_t count = 0; count <= total && count < 3000; ++count) {
      const float share = bandPercent(count, total);
      writeBandRow(*t.rs, BandRow{}, share);
      std::array<char, 160> line{};
      std::snprintf(line.data(), line.size(), "%7u%7u%7u%7u%7u%7u%7u%7.1f\n",
                    0u, 0u, 0u, 0u, 0u, 0u, 0u, static_cast<double>(share));
      expected += line.data();
    }
  }
  EXPECT_EQ(expected, t.report());
}

// Labels as "%-*s" writes them: padded to the field, a longer one whole.
TEST(BandRows, LabelsAsPrintfWritesThem) {
  TestRun t;
  const std::string wide(70, 'W');
  const char* labels[] = {"",          "K", "???", "VP2E", "North America",
                          wide.c_str()};
  std::string expected;
  for (std::size_t width : {0u, 1u, 5u, 11u, 13u, 64u, 80u}) {
    for (const char* label : labels) {
      writeBandLabel(*t.rs, label, width);
      std::array<char, 128> text{};
      std::snprintf(text.data(), text.size(), "%-*s", static_cast<int>(width),
                    label);
      expected += text.data();
      expected += '|';
      std::fputc('|', t.rs->outfile);
    }
  }
  EXPECT_EQ(expected, t.report());
}

// A share printf alone can write, a sign or no number, is left to it.
TEST(BandRows, NegativeAndNotFiniteSharesAsPrintfWritesThem) {
  TestRun t;
  for (float share : {-0.0f, -0.04f, -12.25f, std::nanf(""), HUGE_VALF})
    writeBandRow(*t.rs, BandRow{}, share);
  EXPECT_EQ(
      "      0      0      0      0      0      0      0   -0.0\n"
      "      0      0      0      0      0      0      0   -0.0\n"
      "      0      0      0      0      0      0      0  -12.2\n"
      "      0      0      0      0      0      0      0    nan\n"
      "      0      0      0      0      0      0      0    inf\n",
      t.report());
}

}  // namespace
}  // namespace quorvel
