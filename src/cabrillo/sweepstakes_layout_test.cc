/*
 * Feeds complete QSO: lines to a run set to a Sweepstakes contest and checks the counters,
 * multiplier slots and console text they leave. A fresh TestRun for each test or case keeps the
 * expected totals independent of one another.
 */
#include "cabrillo/sweepstakes_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::FeedQso;
using testing::SetContest;
using testing::TestRun;

// The sent part is fixed, so with a four-character call the received number starts at column 52;
// the positions expected in the error messages depend on these widths.
std::string Ss(const char* time, const char* call, const char* exch) {
  return std::string("QSO: 21025 CW 2024-11-02 ") + time + " N5KO 1 B 74 STX " +
         call + " " + exch + "\n";
}

TEST(SweepstakesLayout, PrecedentsChecksAreaAndSection) {
  TestRun t;
  SetContest(*t.rs, "ARRL-SS-CW");
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, Ss("2100", "K9ZO", "2 A 69 IL")));
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, Ss("2101", "W1AW", "17 a 05 CT")));
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, Ss("2102", "KL7XX", "3 Q 5 AK")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Ss("2103", "VE3AB", "123U 00 ON")));  // 123U form
  EXPECT_EQ(2, t.rs->precedenta);
  EXPECT_EQ(1, t.rs->precedentq);
  EXPECT_EQ(1, t.rs->precedentu);
  EXPECT_EQ(1, t.rs->sschecktot[69]);
  EXPECT_EQ(2, t.rs->sschecktot[5]);  // 05 and 5
  EXPECT_EQ(1, t.rs->sschecktot[0]);
  // K9ZO, W1AW and KL7XX count under their digits 9, 1 and 7, but VE3AB goes to slot 10 rather
  // than 3.
  EXPECT_EQ(1, t.rs->callareatot[9]);
  EXPECT_EQ(1, t.rs->callareatot[1]);
  EXPECT_EQ(1, t.rs->callareatot[7]);
  EXPECT_EQ(1, t.rs->callareatot[10]);
  // Slots fill from 1 in the order the sections first appear, so ON, the fourth, is in slot 4.
  EXPECT_EQ("IL", t.rs->Multprefixes[1].view());
  EXPECT_EQ("ON", t.rs->Multprefixes[4].view());
  EXPECT_EQ("", t.console());
}

TEST(SweepstakesLayout, UnknownPrecedentIsShownForGoodContactsOnly) {
  TestRun t;
  SetContest(*t.rs, "ARRL-SS-CW");
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, Ss("2100", "K9ZO", "2 A 69 IL")));
  ASSERT_EQ(Flow::kNextLine, FeedQso(*t.rs, Ss("2101", "W1AW", "17 x 05 CT")));
  ASSERT_EQ(Flow::kNextLine,
            FeedQso(*t.rs, Ss("2102", "W1AW", "17 X 05 CT")));  // dupe
  // The lower-case x is shown as X because it is converted before printing, and the dupe on the
  // third line adds no second message.
  EXPECT_EQ("Unknown precedent = X at qso number 2\n", t.console());
  EXPECT_EQ(1, t.rs->precedenta);
  EXPECT_EQ(1, t.rs->sschecktot[5]);  // the contact counts everywhere else
  EXPECT_EQ("CT", t.rs->Multprefixes[2].view());
}

TEST(SweepstakesLayout, ChecksAndSectionsThatDoNotFitAreRefused) {
  struct Case {
    std::string line;
    const char* message;
  };
  // With "2 A " ahead of it the check begins at column 56; a two-digit check and a space then put
  // the section at 59.
  const Case cases[] = {
      {Ss("2100", "K9ZO", "2 A 169 IL"),
       "The received check in position 56 of the following QSO: record is "
       "longer than 2 "
       "characters.\n"},
      {Ss("2100", "K9ZO", "2 A 69 ILLX"),
       "The received section in position 59 of the following QSO: record is "
       "longer than 3 "
       "characters.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestRun t;
    SetContest(*t.rs, "ARRL-SS-CW");
    EXPECT_EQ(Flow::kStopRun, FeedQso(*t.rs, c.line));
    EXPECT_EQ(std::string("\nProbable Cabrillo File format error ...\n") +
                  c.message + c.line,
              t.console());
  }
}

}  // namespace
}  // namespace quorvel
