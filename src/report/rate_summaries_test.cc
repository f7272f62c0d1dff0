/*
 * Fills the hour tables and totals of a run by hand and compares the written sections with the
 * exact report text, column widths included. The numbers are chosen so that rounding, hours
 * outside the window and a second transmitter without contacts each show in the output.
 */
#include "report/rate_summaries.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

// The overall table computes its share in double precision, the per-transmitter
// tables through bandPercent; hours outside the window are in no row.
TEST(RateSummaries, OverallAndPerTransmitterTables) {
  TestRun t;
  RunState& rs = *t.rs;
  rs.multi2 = 1;
  // Slots 3 and 4 are the hours 00 and 01, so each table has two rows.
  rs.hourstart = 3;
  rs.hourend = 4;
  static_cast<void>(rs.tx0.assign("0"));
  // Index 4 is the 20 meter column and index 7 the hour's total, so three contacts on 20 meters
  // give 3 in both.
  rs.HourBandTotals[3] = BandRow{0, 0, 0, 0, 3, 0, 0, 3};
  rs.HourBandTotals[5] =
      BandRow{0, 1997, 0, 0, 0, 0, 0, 1997};  // outside the window
  // The band totals include the 1997 contacts of slot 5, so 160 meters shows 1997 in the closing
  // row though no hourly row does. The total slot stays 0 to show that the printed 2000 comes from
  // totalnetq.
  rs.HourBandTotals[0] = BandRow{0, 1997, 0, 0, 3, 0, 0, 0};
  rs.tx0HourBandTotals[3] = rs.HourBandTotals[3];
  rs.tx0HourBandTotals[0] = BandRow{0, 0, 0, 0, 3, 0, 0, 0};
  rs.tx0totalnetq = 2000;  // pretend: gives 0.15 percent
  rs.totalgrossq = 2001;
  rs.totaldupes = 1;
  rs.totalnetq = 2000;
  rs.totaldscalls = 1500;
  WriteTransmitterSummaries(rs);
  WriteOverallSummary(rs);
  WriteCounts(rs);
  const std::string heading =
      "Hour     160     80     40     20     15     10  Total    Pct\n"
      "-------------------------------------------------------------\n";
  const std::string tx_tail =
      "------------------------------------------------------\n"
      "Total";
  // The second table has an empty name and only zeros, because nothing was set for tx1. In the
  // first, the row 0100 has no contacts but repeats 0.2, since the share is cumulative.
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

TEST(RateSummaries, EveryHourOfTheWindowHasARow) {
  TestRun t;
  // Equal bounds still mean one hour, as the end slot is included, and an hour without contacts
  // keeps its row.
  t.rs->hourstart = 3;
  t.rs->hourend = 3;
  WriteOverallSummary(*t.rs);
  EXPECT_NE(std::string::npos,
            t.report().find("0000       0      0      0      0      0      "
                            "0      0      0    0.0\n"));
}

}  // namespace
}  // namespace quorvel
