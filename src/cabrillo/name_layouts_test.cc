/*
 * Feeds complete QSO: lines through FeedQso into a TestRun and then checks the tallies left in its
 * RunState. The tests cover how a missing location becomes DX, what a dupe may and may not change,
 * and how a line without its section is refused. Tally rows are filled in the order keys are first
 * seen, starting at row 1, so the expected indexes depend on the order in which the lines are fed.
 */
#include "cabrillo/name_layouts.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::FeedQso;
using testing::SetContest;
using testing::TestRun;

// The sent half is fixed, and `rest` starts at the received call. An empty `end` stands for a last
// line that has no line end.
std::string Naqp(const char* time, const char* rest, const char* end = "\n") {
  return std::string("QSO: 7025 CW 2024-01-20 ") + time + " N5KO TREY CA " +
         rest + end;
}

TEST(NameLayouts, NaqpLocationBecomesDxWhenAbsentOrZeroOrOne) {
  struct Case {
    const char* rest;
    const char* end;
    const char* qth;
  };
  const Case cases[] = {
      {"K6ABC JOHN CA", "\n", "CA"},
      {"DL1ABC HANS", "\n", "DX"},
      {"DL1ABC HANS   ", "\n", "DX"},
      {"DL1ABC HANS 0", "\n", "DX"},
      {"DL1ABC HANS 1", "\n", "DX"},
      {"DL1ABC HANS DX", "\n", "DX"},
      {"VE3AB BOB ON 0", "\n", "ON"},
      {"DL1ABC HANS", "", "DX"},       // last line, no line end
      {"DL1ABC HANS\rX", "\n", "DX"},  // a carriage return ends the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    // A fresh run for each case makes its location and its name the first keys, so both are
    // expected in row 1.
    TestRun t;
    SetContest(*t.rs, "NAQP-CW");
    ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, Naqp("1800", c.rest, c.end)));
    EXPECT_EQ(c.qth, t.rs->Multprefixes[1].view());
    // Column 3 takes the contact on 7025 kHz, while the sprint test's 14025 kHz goes to column 4.
    // Column 7 rises whatever the band.
    EXPECT_EQ(1u, t.rs->Multtotals[1][3]);
    EXPECT_EQ(1u, t.rs->Nametotals[1][3]);
    EXPECT_EQ(1u, t.rs->Nametotals[1][7]);
    // Row 0 must stay untouched, since keys start at row 1.
    EXPECT_EQ(BandRow{}, t.rs->Nametotals[0]);
  }
}

TEST(NameLayouts, NaqpMultiTwoLearnsTheIdOfADupeButCountsGoodContactsOnly) {
  TestRun t;
  t.rs->multi2 = 1;
  SetContest(*t.rs, "NAQP-CW");
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, Naqp("1800", "K6ABC JOHN CA 0")));
  // Id 1 is first seen on this dupe, which must teach the id without counting for it.
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Naqp("1801", "K6ABC JOHN CA 1")));  // dupe
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, Naqp("1802", "W1AW BOB CT 1")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Naqp("1803", "W2AW BOB NY")));  // no id
  EXPECT_EQ("0", t.rs->tx0.view());
  EXPECT_EQ("1", t.rs->tx1.view());
  // Three contacts are good: 1800 counts for id 0, 1802 for id 1, and 1803 has no id. The two
  // transmitters therefore sum to 2 while totalnetq is 3.
  EXPECT_EQ(1u, t.rs->tx0totalnetq);
  EXPECT_EQ(1u, t.rs->tx1totalnetq);
  EXPECT_EQ(3u, t.rs->totalnetq);
  EXPECT_EQ(2u, t.rs->Nametotals[2][7]);  // BOB
  // K6ABC was fed twice but counts its call area once.
  EXPECT_EQ(1, t.rs->callareatot[6]);
}

TEST(NameLayouts, SprintLocationsAndNames) {
  struct Case {
    const char* line;
    const char* qth;
  };
  const Case cases[] = {
      {"QSO: 14025 CW 2024-02-04 0001 N6TR 1 TREE OR K5ZD 12 RANDY MA\n", "MA"},
      {"QSO: 14025 CW 2024-02-04 0001 N6TR 1 TREE OR DL1AB 12 HANS\n", "DX"},
      {"QSO: 14025 CW 2024-02-04 0001 N6TR 1 TREE OR DL1AB 12 HANS  \n", "DX"},
      {"QSO: 14025 CW 2024-02-04 0001 N6TR 1 TREE OR DL1AB 12 HANS \r \n",
       "DX"},
      {"QSO: 14025 CW 2024-02-04 0001 N6TR 1 TREE OR K5ZD 12 RANDY M\rA\n",
       "M\rA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestRun t;
    SetContest(*t.rs, "NA-SPRINT-CW");
    ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, c.line));
    EXPECT_EQ(c.qth, t.rs->Multprefixes[1].view());
    EXPECT_EQ(1u, t.rs->Nametotals[1][4]);
  }
}

TEST(NameLayouts, FieldDayCountsSectionsOnly) {
  TestRun t;
  SetContest(*t.rs, "FIELD-DAY");
  ASSERT_EQ(
      Flow::kNextLine,
      FeedQso(*t.rs,
              "QSO: 7025 CW 2024-06-22 1800 W6REK 1A SCV K6ABC 12A SV\n"));
  ASSERT_EQ(
      Flow::kNextLine,
      FeedQso(*t.rs,
              "QSO: 7025 CW 2024-06-22 1801 W6REK 1A SCV K6ABC 12A SV\n"));
  // The same call and band in another mode is not a dupe, so SV reaches 2 in column 3 while the CW
  // repeat before it adds nothing.
  ASSERT_EQ(
      Flow::kNextLine,
      FeedQso(*t.rs,
              "QSO: 7025 PH 2024-06-22 1802 W6REK 1A SCV K6ABC 12A SV\n"));
  ASSERT_EQ(
      Flow::kNextLine,
      FeedQso(*t.rs, "QSO: 7025 CW 2024-06-22 1803 W6REK 1A SCV VE3X 2B ON\n"));
  EXPECT_EQ(1, t.rs->totaldupes);
  EXPECT_EQ("SV", t.rs->Multprefixes[1].view());
  EXPECT_EQ(2u, t.rs->Multtotals[1][3]);
  EXPECT_EQ("ON", t.rs->Multprefixes[2].view());
  EXPECT_TRUE(t.rs->Names[1].empty());  // the category is counted nowhere
  // Both come from K6ABC, once in CW and once in PH; the dupe is left out.
  EXPECT_EQ(2, t.rs->callareatot[6]);
}

TEST(NameLayouts, FieldDayLineWithoutItsSectionIsRefused) {
  TestRun t;
  SetContest(*t.rs, "FIELD-DAY");
  // This good line leaves SV in rxqth, so the next line would be counted under SV if its missing
  // section were let through.
  ASSERT_EQ(
      Flow::kNextLine,
      FeedQso(*t.rs,
              "QSO: 7025 CW 2024-06-22 1800 W6REK 1A SCV K6ABC 12A SV\n"));
  const std::string line =
      "QSO: 7025 CW 2024-06-22 1801 W6REK 1A SCV K6ABD 2A  \n";
  EXPECT_EQ(Flow::kStopRun, FeedQso(*t.rs, line));
  // Positions count from 1: 2A ends at 50, blanks fill 51 and 52, and the line end stands at 53,
  // where the section should begin.
  EXPECT_EQ(
      "\nProbable Cabrillo File format error ...\n"
      "Received section was expected in position 53 of the following QSO: "
      "record.\n" +
          line,
      t.console());
}

}  // namespace
}  // namespace quorvel
