#include "report/rate_summaries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

std::string Printed(float pct) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(pct));
  return buf;
}

TEST(RateSummaries, BandPercentIsKeptInSinglePrecision) {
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

TEST(RateSummaries, BandRowsAndTotalRows) {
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

// The overall table computes its share in double precision, the per-transmitter
// tables through bandPercent; hours outside the window are in no row.
TEST(RateSummaries, OverallAndPerTransmitterTables) {
  TestRun t;
  RunState& rs = *t.rs;
  rs.multi2 = 1;
  rs.hourstart = 3;
  rs.hourend = 4;
  static_cast<void>(rs.tx0.assign("0"));
  rs.HourBandTotals[3] = BandRow{0, 0, 0, 0, 3, 0, 0, 3};
  rs.HourBandTotals[5] =
      BandRow{0, 1997, 0, 0, 0, 0, 0, 1997};  // outside the window
  rs.HourBandTotals[0] = BandRow{0, 1997, 0, 0, 3, 0, 0, 0};
  rs.tx0HourBandTotals[3] = rs.HourBandTotals[3];
  rs.tx0HourBandTotals[0] = BandRow{0, 0, 0, 0, 3, 0, 0, 0};
  rs.tx0totalnetq = 2000;  // pretend: gives 0.15 percent
  rs.totalgrossq = 2001;
  rs.totaldupes = 1;
  rs.totalnetq = 2000;
  rs.totaldscalls = 1500;
  writeRateSummaries(rs);
  const std::string heading =
      "Hour     160     80     40     20     15     10  Total    Pct\n"
      "-------------------------------------------------------------\n";
  const std::string tx_tail =
      "------------------------------------------------------\n"
      "Total";
  EXPECT_EQ(
      "\n\n**  0  ****** Q S O   R a t e   S u m m a r y **************\n\n" +
          heading +
          "0000       0      0      0      3      0      0      3    0.2\n"
          "0100       0      0      0      0      0      0      0    0.2\n" +
          tx_tail + "      0      0      0      3      0      0   2000\n" +
          "\n\n**    ****** Q S O   R a t e   S u m m a r y "
          "**************\n\n" +
          heading +
          "0000       0      0      0      0      0      0      0    0.0\n"
          "0100       0      0      0      0      0      0      0    0.0\n" +
          tx_tail + "      0      0      0      0      0      0      0\n" +
          "\n\n-------------- Q S O   R a t e   S u m m a r y "
          "---------------------\n"
          "Hour     160     80     40     20     15     10    Rate Total    "
          "Pct\n"
          "--------------------------------------------------------------------"
          "\n"
          "0000       0      0      0      3      0      0      3      3    "
          "0.1\n"
          "0100       0      0      0      0      0      0      0      3    "
          "0.1\n"
          "------------------------------------------------------\n"
          "Total   1997      0      0      3      0      0   2000\n"
          "\nGross QSOs=2001        Dupes=1        Net QSOs=2000\n"
          "\nUnique callsigns worked = 1500\n",
      t.report());
}

TEST(RateSummaries, MixedCategoryAloneBringsThePerModeTables) {
  TestRun t;
  t.rs->hourstart = 3;
  t.rs->hourend = 3;
  static_cast<void>(t.rs->category.assign("SINGLE-OP ALL LOW MIXED"));
  writeRateSummaries(*t.rs);
  EXPECT_EQ(0u, t.report().find("\n\n**    ****** Q S O"));
  TestRun plain;
  plain.rs->hourstart = 3;
  plain.rs->hourend = 3;
  writeRateSummaries(*plain.rs);
  EXPECT_EQ(0u, plain.report().find("\n\n-------------- Q S O"));
  EXPECT_NE(std::string::npos,
            plain.report().find("0000       0      0      0      0      0      "
                                "0      0      0    0.0\n"));
}

}  // namespace
}  // namespace quorvel
