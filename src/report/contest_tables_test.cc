/*
 * Fills a RunState by hand, runs the section writers and checks the text they leave in the report.
 * The first test sets the counters directly; the others put records in the dupe sheet, from which
 * the band tables are worked out. Output of several writers collects in one TestRun in call order,
 * so an expected string joins its sections in that same order.
 */
#include "report/contest_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

// Appends one dupe sheet record. The count goes up before it serves as the index, so the first
// call lands in slot 1 and totaldscalls is also the index of the last record. Band numbers run
// from 1 for 160 m to 6 for 10 m.
void Worked(RunState& rs, const std::string& call,
            std::initializer_list<int> bands) {
  rs.totaldscalls += 1;
  callarray& rec = rs.dupesheet[rs.totaldscalls];
  static_cast<void>(rec.callworked.assign(call));
  for (int b : bands)
    rec.modeband[static_cast<std::size_t>(b)] = 1;
}

TEST(ContestTables, SweepstakesChecksCallAreasAndPrecedents) {
  TestRun t;
  RunState& rs = *t.rs;
  // With 2000 as the base, the shares of 3, 1997 and 9 fall halfway between two tenths, which pins
  // the rounding to an even last digit: 0.15 prints as 0.2, 99.85 as 99.8 and 0.45 as 0.4.
  rs.totalnetq = 2000;
  rs.sschecktot[5] = 3;
  rs.sschecktot[99] = 1997;
  rs.callareatot[0] = 3;
  rs.callareatot[9] = 1000;
  rs.callareatot[10] = 997;  // outside the U.S. call areas
  rs.precedenta = 9;
  rs.precedentu = 1991;
  WriteSweepstakesChecks(rs);
  WriteCallAreas(rs);
  WritePrecedents(rs);
  std::string expected =
      "\nSweepstakes Checks\nCheck  QSOs    Pct\n----------------------\n";
  for (int n = 0; n <= 99; ++n) {
    char line[40];
    const char* rest = n == 5    ? "     3     0.2"
                       : n == 99 ? "  1997    99.8"
                                 : "     0     0.0";
    std::snprintf(line, sizeof line, "  %02i%s\n", n, rest);
    expected += line;
  }
  // The total is 3 + 1000 = 1003; the 997 in slot 10 show up neither in a line nor in the sum.
  expected +=
      "\nU.S. Call Areas Worked\nArea    QSOs     Pct\n--------------------\n"
      "   0       3     0.2\n"
      "   1       0     0.0\n   2       0     0.0\n   3       0     0.0\n   4  "
      "     0     0.0\n"
      "   5       0     0.0\n   6       0     0.0\n   7       0     0.0\n   8  "
      "     0     0.0\n"
      "   9    1000    50.0\n"
      "--------------------\n"
      "Total   1003    50.2\n"
      "\nSweepstakes Precedents\nPrecedent  QSOs    "
      "Pct\n----------------------\n"
      "    A        9     0.4\n"
      "    B        0     0.0\n"
      "    Q        0     0.0\n"
      "    M        0     0.0\n"
      "    U     1991    99.6\n"
      "    S        0     0.0\n";
  EXPECT_EQ(expected, t.report());
}

TEST(ContestTables, BandCountsAndStationLists) {
  TestRun t;
  RunState& rs = *t.rs;
  Worked(rs, "K5ZD", {2, 3, 4});
  Worked(rs, "N6TR", {1, 2, 3, 4, 5, 6});
  Worked(rs, "W1AW", {4});
  Worked(rs, "K1AR", {4});
  Worked(rs, "AA1A", {2, 3});
  Worked(rs, "NOBAND", {0});  // worked before any known band only
  // Worked fills only the dupe sheet, so no good contact is counted here; the ten areas still get
  // their lines, with a share of 0.0.
  WriteCallAreas(rs);
  // W1AW and K1AR count under one band, AA1A under two, K5ZD under three and N6TR under six;
  // NOBAND reaches no line.
  WriteMultiBand(rs);
  WriteThreeBandList(rs);
  WriteSixBandList(rs);
  WriteSingleBand(rs);
  EXPECT_EQ(
      "\nU.S. Call Areas Worked\nArea    QSOs     Pct\n--------------------\n"
      "   0       0     0.0\n   1       0     0.0\n   2       0     0.0\n   3  "
      "     0     0.0\n"
      "   4       0     0.0\n   5       0     0.0\n   6       0     0.0\n   7  "
      "     0     0.0\n"
      "   8       0     0.0\n   9       0     0.0\n--------------------\nTotal "
      "     0     0.0\n"
      "\nMulti-band QSOs\n---------------\n"
      "1 bands       2\n2 bands       1\n3 bands       1\n4 bands       0\n5 "
      "bands       0\n"
      "6 bands       1\n"
      // The 3-band heading comes from K5ZD; the list takes all worked on 80, 40
      // and 20 m.
      "\nThe following stations were worked on 3 bands:\n\n"
      "K5ZD        N6TR        \n"
      "\nThe following stations were worked on 6 bands:\n\n"
      "N6TR        \n"
      "\n------- S i n g l e   B a n d   Q S O s ------\n"
      "Band    160     80     40     20     15     10\n"
      "----------------------------------------------\n"
      "QSOs      0      0      0      2      0      0\n",
      t.report());
}

// The walks test a record's six bands at once: a band counts as worked for any
// bits of its byte, the top one alone included, and slot 0 never counts.
TEST(ContestTables, AnyBitsOfABandsByteMarkItWorked) {
  TestRun t;
  RunState& rs = *t.rs;
  struct Rec {
    const char* call;
    std::array<std::uint8_t, kLastBand + 1> modeband;
  };
  const Rec recs[] = {
      {"A1", {0, 0x80, 0, 0, 0, 0, 0}},                 // 160 m only
      {"B1", {0, 0, 0, 0, 0, 0, 0xff}},                 // 10 m only
      {"C1", {0, 0, 0, 0, 0, 0x80, 0x01}},              // two bands
      {"D1", {0xff, 0, 0, 0, 0, 0, 0}},                 // before any known band
      {"E1", {0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},  // all six
      {"F1", {7, 0, 4, 2, 1, 0, 0}},                    // 80, 40 and 20 m
  };
  for (const Rec& r : recs) {
    rs.totaldscalls += 1;
    callarray& rec = rs.dupesheet[rs.totaldscalls];
    static_cast<void>(rec.callworked.assign(r.call));
    rec.modeband = r.modeband;
  }
  // D1 alone is in slot 0, and A1 and B1 make the 2 in slot 1. F1 has bits in its slot 0 as well,
  // yet counts as three bands, not four.
  EXPECT_EQ((BandCounts{1, 2, 1, 1, 0, 0, 1}), CountCallsByBands(rs));
  // True exactly where the counts above are not zero.
  const bool any[] = {true, true, true, true, false, false, true};
  for (int n = 0; n <= 6; ++n)
    EXPECT_EQ(any[n], AnyCallOnBands(rs, n)) << n;
  WriteSixBandList(rs);
  WriteSingleBand(rs);
  EXPECT_EQ(
      "\nThe following stations were worked on 6 bands:\n\n"
      "E1          \n"
      "\n------- S i n g l e   B a n d   Q S O s ------\n"
      "Band    160     80     40     20     15     10\n"
      "----------------------------------------------\n"
      "QSOs      1      0      0      0      0      1\n",
      t.report());
}

TEST(ContestTables, StationListsBreakAfterSixCallsAndWalkEveryRecord) {
  TestRun t;
  RunState& rs = *t.rs;
  // These calls take slots 1 to 3500, so the six all-band calls sit in 3501 to 3506 and are found
  // only if the walk goes on to the last record.
  for (int i = 0; i < 3500; ++i)
    Worked(rs, "F" + std::to_string(i), {1});  // past one block
  for (int i = 0; i < 6; ++i)
    Worked(rs, "ALL" + std::to_string(i), {1, 2, 3, 4, 5, 6});
  WriteMultiBand(rs);
  WriteSixBandList(rs);
  WriteSingleBand(rs);
  const std::string r = t.report();
  EXPECT_NE(std::string::npos, r.find("1 bands    3500\n"));
  // A list whose last line is full ends with an empty line.
  EXPECT_NE(std::string::npos, r.find("\n\nALL0        ALL1        ALL2        "
                                      "ALL3        ALL4        ALL5        "
                                      "\n\n\n------- S i n g l e"));
  EXPECT_NE(std::string::npos,
            r.find("QSOs   3500      0      0      0      0      0\n"));
}

}  // namespace
}  // namespace quorvel
