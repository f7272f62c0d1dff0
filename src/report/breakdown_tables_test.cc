/*
 * Checks the breakdown sections against literal report text. Each test fills the RunState of a
 * TestRun by hand, calls the section writers in report order and compares what t.report() returns.
 * In the band rows used here, slots 1 to 6 are the columns 160 to 10 and slot 7 is the row's
 * total, while slot 0 is not printed. Since shares and grand totals come from totalnetq, a test
 * sets that field itself whenever it expects a share above zero.
 */
#include "report/breakdown_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

// Starts with the blank line that sets the section off, so it can be appended directly to the text
// of the section before it.
const char* const kMultHead =
    "\n------------ M u l t i p l i e r   S u m m a r y ------------\n"
    "Mult     160     80     40     20     15     10  Total    Pct\n"
    "-------------------------------------------------------------\n";
const char* const kLetters =
    "\nNumber of letters in callsigns\nLetters  # worked\n-----------------\n";

// Gives a multiplier slot contacts on the 20 column only. The row's own total is set as well,
// because the share is worked out from it; row 0 gathers just the band sum, as its last column is
// printed from totalnetq.
void Key(RunState& rs, std::size_t slot, const char* key, std::uint32_t on20) {
  static_cast<void>(rs.Multprefixes[slot].assign(key));
  rs.Multtotals[slot][4] = on20;
  rs.Multtotals[slot][7] = on20;
  rs.Multtotals[0][4] += on20;
}

// Slots 2 and 4 tie at 3 of 9, or 33.3, and slots 1 and 3 at 1 of 9, or 11.1. The larger pair has
// to come first, and within each pair the lower slot leads, giving 05, 15, 14, 33. The band sum of
// 8 next to a total of 9 shows that the two figures have separate sources.
TEST(BreakdownTables, MultipliersSortByShareKeepingFirstWorkedOrderOnTies) {
  TestRun t;
  RunState& rs = *t.rs;
  Key(rs, 1, "14", 1);
  Key(rs, 2, "05", 3);
  Key(rs, 3, "33", 1);
  Key(rs, 4, "15", 3);
  rs.totalnetq = 9;  // one more QSO than the table holds
  rs.lettercount[4] = 2;
  rs.lettercount[11] = 7;
  rs.lettercount[12] = 5;  // never listed
  WriteCallLengths(rs);
  WriteMultiplierSummary(rs);
  EXPECT_EQ(
      std::string(kLetters) + "   4         2\n  11         7\n" + kMultHead +
          "05         0      0      0      3      0      0      3   33.3\n"
          "15         0      0      0      3      0      0      3   33.3\n"
          "14         0      0      0      1      0      0      1   11.1\n"
          "33         0      0      0      1      0      0      1   11.1\n"
          "------------------------------------------------------\n"
          "Total      0      0      0      8      0      0      9\n",
      t.report());
}

// With no key at all, slot 1 is still visited: its empty label becomes five spaces, and the zero
// total makes the share 0.0 instead of dividing by zero.
TEST(BreakdownTables, AnEmptyMultiplierTableStillHasItsRow) {
  TestRun t;
  WriteMultiplierSummary(*t.rs);
  EXPECT_EQ(
      std::string(kMultHead) +
          "           0      0      0      0      0      0      0    0.0\n"
          "------------------------------------------------------\n"
          "Total      0      0      0      0      0      0      0\n",
      t.report());
}

// The names go in unsorted and differ in case, so both the sort and its byte order show: AL, BOB,
// Bob, TREY. Each has one of 4 contacts, hence 25.0 in every row.
TEST(BreakdownTables, ExchangeSummaryInByteOrderWithoutTotal) {
  TestRun t;
  RunState& rs = *t.rs;
  rs.totalnetq = 4;
  const char* names[] = {"TREY", "BOB", "Bob", "AL"};
  for (std::size_t i = 0; i < 4; ++i) {
    static_cast<void>(rs.Names[i + 1].assign(names[i]));
    rs.Nametotals[i + 1][3] = 1;
    rs.Nametotals[i + 1][7] = 1;
  }
  static_cast<void>(rs.Multprefixes[1].assign("CA"));
  rs.Multtotals[1] = BandRow{0, 0, 0, 4, 0, 0, 0, 4};
  rs.Multtotals[0] = BandRow{0, 0, 0, 4, 0, 0, 0, 0};
  WriteCallLengths(rs);
  WriteMultiplierSummary(rs);
  WriteExchangeSummary(rs);
  const std::string r = t.report();
  const std::string row =
      "      0      0      1      0      0      0      1   25.0\n";
  EXPECT_NE(std::string::npos,
            r.find("\n------------ E x c h a n g e       S u m m a r y "
                   "------------------\n"
                   "Exchange       160     80     40     20     15     10  "
                   "Total    Pct\n"
                   "-----------------------------------------------------------"
                   "--------\n"
                   "AL         " +
                   row + "BOB        " + row + "Bob        " + row +
                   "TREY       " + row +
                   "-----------------------------------------------------------"
                   "--------\n"));
  // The closing rule is 67 dashes and a newline, 68 characters. Finding its last occurrence
  // exactly that far from the end proves that no total row follows it.
  EXPECT_EQ(r.size(), r.rfind("------------------------------------------------"
                              "-------------------\n") +
                          68);
}

TEST(BreakdownTables, ContinentAndCountrySummaries) {
  TestRun t;
  RunState& rs = *t.rs;
  rs.ctydatfound = 1;
  rs.totalnetq = 4;
  // Four records: 1A, then K and W of one country, then DL; a country stands
  // for itself by the record of its first entry, and takes its row when first
  // worked (here DL before K, and the unknown country, 0, first).
  struct Record {
    const char* main_prefix;
    std::int32_t first;
  };
  const Record records[] = {{"1A", 1}, {"K", 2}, {"K", 2}, {"DL", 4}};
  for (std::size_t i = 0; i < 4; ++i) {
    static_cast<void>(rs.ctytable[i].ctyprefix.assign(records[i].main_prefix));
    rs.ctytable[i].ctycountry = records[i].first;
    // The loader keeps the country in the low bits of the facts word too.
    rs.ctyfacts[i] = static_cast<std::uint32_t>(records[i].first);
  }
  rs.numberofctydatcalls = 4;
  const std::pair<std::size_t, std::uint32_t> counts[] = {
      {0, 1}, {4, 1}, {2, 2}};
  for (const auto& [country, n] : counts) {
    // Incremented before use, so the first country worked gets row 1; row 0 holds the totals and,
    // as a value in countryrow, means not worked.
    const auto row = static_cast<std::size_t>(++rs.countryrows);
    rs.countryrow[country] = rs.countryrows;
    rs.CountryTotals[row][5] = n;
    rs.CountryTotals[row][7] = n;
    rs.CountryTotals[0][5] += n;
  }
  // Continents 2, 4, 5 and 6 stay at zero and must still be printed. Row 7 is the one that appears
  // only with contacts, and here it has one.
  rs.ContTotals[1] = BandRow{0, 0, 0, 0, 0, 2, 0, 2};
  rs.ContTotals[3] = BandRow{0, 0, 0, 0, 0, 1, 0, 1};
  rs.ContTotals[7] = BandRow{0, 0, 0, 0, 0, 1, 0, 1};
  rs.ContTotals[0] = BandRow{0, 0, 0, 0, 0, 4, 0, 0};
  static_cast<void>(rs.Multprefixes[1].assign("05"));
  WriteContinentSummary(rs);
  WriteCallLengths(rs);
  WriteCountrySummary(rs);
  WriteMultiplierSummary(rs);
  const std::string zero =
      "      0      0      0      0      0      0      0    0.0\n";
  // A result of 0 rather than any match pins the continent table to the very start of the report.
  EXPECT_EQ(
      0u,
      t.report().find(
          "\n----------------- C o n t i n e n t   S u m m a r y "
          "-----------------\n"
          "                 160     80     40     20     15     10  Total    "
          "Pct\n"
          "--------------------------------------------------------------------"
          "-\n"
          "North America      0      0      0      0      2      0      2   "
          "50.0\n"
          "South America" +
          zero +
          "Europe             0      0      0      0      1      0      1   "
          "25.0\n"
          "Asia         " +
          zero + "Africa       " + zero + "Oceania      " + zero +
          "???                0      0      0      0      1      0      1   "
          "25.0\n"
          "--------------------------------------------------------------\n"
          "Total              0      0      0      0      4      0      4\n"));
  EXPECT_NE(
      std::string::npos,
      t.report().find(
          "\n------------------ C o u n t r y   S u m m a r y "
          "------------------\n"
          "Country        160     80     40     20     15     10  Total    "
          "Pct\n"
          "-------------------------------------------------------------------"
          "\n"
          "K                0      0      0      0      2      0      2   "
          "50.0\n"
          "DL               0      0      0      0      1      0      1   "
          "25.0\n"
          "???              0      0      0      0      1      0      1   "
          "25.0\n"
          "-------------------------------------------------------------------"
          "\n"
          "Total            0      0      0      0      4      0      4\n"));
}

TEST(BreakdownTables, OtherContinentCodesOnlyWhenWorked) {
  TestRun t;
  t.rs->ctydatfound = 1;
  WriteContinentSummary(*t.rs);
  EXPECT_NE(std::string::npos, t.report().find("Oceania      "));
  EXPECT_EQ(std::string::npos,
            t.report().find("???          "));  // nothing there
}

}  // namespace
}  // namespace quorvel
