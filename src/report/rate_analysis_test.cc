/*
 * Checks the rate sections by setting minute counters directly in a fresh run and comparing the
 * windows found, or the text written to the report, with values worked out by hand. The cases
 * cover ties, windows over midnight, the contest window's edges and an empty log. A last group
 * compares the moving sum with a plain reference that adds up every window anew, over random
 * tables with a fixed seed.
 */
#include "report/rate_analysis.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "test_util.h"

namespace quorvel {

// EXPECT_EQ finds this operator by argument-dependent lookup in the namespace of BestWindow.
// Inside the unnamed namespace below it would not be found, so it has to stay out here.
bool operator==(const BestWindow& a, const BestWindow& b) {
  return a.count == b.count && a.start == b.start && a.end == b.end;
}

namespace {

using testing::TestRun;

TEST(RateAnalysis, MinutesOfContestTimeAsTimeOfDay) {
  struct Case {
    std::int32_t minute;
    std::int32_t hhmm;
  };
  // The pairs sit on both sides of each day's end. The last one lies on the fourth day: 4400 - 3 *
  // 1440 = 80 minutes, or 0120, written 120 because a leading zero would make it octal.
  const Case cases[] = {{0, 0},       {59, 59},     {60, 100},
                        {1439, 2359}, {1440, 0},    {2879, 2359},
                        {2880, 0},    {4319, 2359}, {4400, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute);
    EXPECT_EQ(c.hhmm, minuteToHhmm(c.minute));
  }
}

TEST(RateAnalysis, BestWindowsPreferTheEarlierOfEqualRuns) {
  TestRun t;
  t.rs->minuterates[600] = 2;   // 1000
  t.rs->minuterates[1000] = 2;  // 1640
  // Minutes 600 and 1000 are too far apart for one window of 10, so both runs count 2 and the one
  // at 600 must win.
  const BestWindow w = bestWindow(*t.rs, 10);
  EXPECT_EQ(2, w.count);
  EXPECT_EQ(1000,
            w.start);  // windows start at the first busy minute at the earliest
  EXPECT_EQ(1009, w.end);
}

TEST(RateAnalysis, OneBusyMinuteAndAWindowOverMidnight) {
  TestRun t;
  t.rs->minuterates[1410] = 5;  // 2330
  t.rs->minuterates[1450] = 1;  // 0010 of the next day
  // The window covers minutes 1410 to 1469 and takes in both busy minutes. Its end is 1469 - 1440
  // = 29, which the report prints as 0029. The 30-minute window ends at 1439 and misses the second
  // one, so it counts 5 and prints 10/hour.
  EXPECT_EQ((BestWindow{6, 2330, 29}), bestWindow(*t.rs, 60));
  t.rs->hourstart = 3;
  t.rs->hourend = 50;
  WriteBestRates(*t.rs);
  WriteBestMinutes(*t.rs);
  EXPECT_EQ(
      "\nThe best 60 minute rate was 6/hour from 2330 to 0029\n"
      "The best 30 minute rate was 10/hour from 2330 to 2359\n"
      "The best 10 minute rate was 30/hour from 2330 to 2339\n\n"
      "The best 1 minute rates were:\n"
      " 5 QSOs/minute    1 times.\n"
      " 4 QSOs/minute    0 times.\n"
      " 3 QSOs/minute    0 times.\n"
      " 2 QSOs/minute    0 times.\n"
      " 1 QSOs/minute    1 times.\n",
      t.report());
}

TEST(RateAnalysis, HistogramCountsOnlyTheContestWindow) {
  TestRun t;
  t.rs->hourstart = 15;  // IARU-HF: 1200 day 1 to 1159 day 2
  t.rs->hourend = 38;
  t.rs->minuterates[719] = 3;  // 1159 of day 1: outside
  t.rs->minuterates[720] = 2;
  t.rs->minuterates[2159] = 2;
  t.rs->minuterates[2160] = 9;  // 1200 of day 2: outside
  // The best rates ignore the contest window: minutes 2151 to 2160 hold 2 + 9 = 11 QSOs, or
  // 66/hour, although 2160 lies outside. The histogram must leave out the 3 and the 9, so its
  // first row is for 2.
  WriteBestRates(*t.rs);
  WriteBestMinutes(*t.rs);
  const std::string r = t.report();
  EXPECT_NE(std::string::npos,
            r.find("The best 1 minute rates were:\n 2 QSOs/minute    2 times.\n"
                   " 1 QSOs/minute    0 times.\n"));
  EXPECT_NE(std::string::npos,
            r.find("The best 10 minute rate was 66/hour from 1151 to 1200\n"));
}

TEST(RateAnalysis, NoQsoAtAll) {
  TestRun t;
  t.rs->hourstart = 3;
  t.rs->hourend = 50;
  t.rs->singleop = 1;
  t.rs->contest = Contest::kCqWw;
  WriteBestRates(*t.rs);
  WriteBestMinutes(*t.rs);
  // The blank line before the band change text comes from this call; the histogram of an empty log
  // ends right after its heading. The share of 0 out of 0 must print as 0.0.
  WriteBandChanges(*t.rs);
  EXPECT_EQ(
      "\nThe best 60 minute rate was 0/hour from 0000 to 0000\n"
      "The best 30 minute rate was 0/hour from 0000 to 0000\n"
      "The best 10 minute rate was 0/hour from 0000 to 0000\n\n"
      "The best 1 minute rates were:\n"
      "\nThere were 0 bandchanges and 0 (0.0%) probable 2nd radio QSOs.\n",
      t.report());
}

// Every window summed afresh, the first of the busiest kept: what the moving
// sum must give.
BestWindow EveryWindowSummed(const RunState& rs, std::int32_t width) {
  // Minutes outside the table count as 0, the same rule the code under test follows, so windows
  // reaching past minute 4400 get equal sums.
  const auto at = [&rs](std::int32_t m) {
    return m >= 0 && m < kMinuteSlots
               ? rs.minuterates[static_cast<std::size_t>(m)]
               : 0;
  };
  std::int32_t first = 0;
  while (first < kMinuteSlots && at(first) == 0)
    ++first;
  std::int32_t last = kMinuteSlots - 2;
  while (last >= 0 && at(last) == 0)
    --last;
  BestWindow best{0, 0, 0};
  // A table busy only at minute 4400 leaves last at -1 and gives the empty result, as in
  // bestWindow.
  if (first == kMinuteSlots || last < 0) return best;
  for (std::int32_t j = first; j <= last; ++j) {
    std::int32_t sum = 0;
    for (std::int32_t k = j; k < j + width; ++k)
      sum += at(k);
    if (sum > best.count)
      best = {sum, minuteToHhmm(j), minuteToHhmm(j + width - 1)};
  }
  return best;
}

// Busy minutes at random, with equal runs and minutes at the table's end
// (4399 is the last a window may start at, 4400 counts only inside one).
TEST(RateAnalysis, TheMovingSumFindsTheWindowEveryWindowSummedFinds) {
  // The fixed seed gives the same tables on every run, so a failing round can be repeated by its
  // number in the trace.
  std::mt19937 rng(3);
  for (int round = 0; round < 300; ++round) {
    TestRun t;
    const int busy = static_cast<int>(rng() % 30);
    for (int i = 0; i < busy; ++i) {
      // Every third round puts all its busy minutes into the last 90 slots, 4311 to 4400, to
      // exercise windows that run off the table.
      const std::size_t m =
          round % 3 == 0 ? kMinuteSlots - 1 - rng() % 90 : rng() % kMinuteSlots;
      // Adding just 1 or 2 keeps the counts small, which makes equal windows likely and tests that
      // the first one wins. A minute drawn twice adds up.
      t.rs->minuterates[m] += 1 + static_cast<std::int32_t>(rng() % 2);
    }
    for (std::int32_t width : {60, 30, 10, 1}) {
      SCOPED_TRACE(std::to_string(round) + " " + std::to_string(width));
      EXPECT_EQ(EveryWindowSummed(*t.rs, width), bestWindow(*t.rs, width));
    }
  }
}

TEST(RateAnalysis, BandChangeLineSharesSecondRadioQsosOfTheGoodOnes) {
  TestRun t;
  t.rs->bandchanges = 7;
  t.rs->secondradioqsos = 1;
  t.rs->totalnetq = 3;
  WriteBandChanges(*t.rs);
  EXPECT_EQ(
      "\nThere were 7 bandchanges and 1 (33.3%) probable 2nd radio QSOs.\n",
      t.report());
}

}  // namespace
}  // namespace quorvel
