#include "report/band_rows.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorvel
