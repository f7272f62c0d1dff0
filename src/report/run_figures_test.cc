#include "report/run_figures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/run_stop.h"
#include "report/rate_analysis.h"
#include "test_util.h"

namespace quorvel {
namespace {

using testing::FeedQso;
using testing::SetContest;
using testing::TestRun;

void Feed(RunState& rs, const std::string& date_time, const char* call) {
  const std::string line =
      "QSO: 14005 CW " + date_time + " N0XX 599 05 " + call + " 599 05\n";
  ASSERT_EQ(Flow::kNextLine, FeedQso(rs, line)) << line;
}

// The first good contact ties the hour slots to the minutes of contest time:
// minute 0 is 0000 of its date, whatever slot its hour takes.
TEST(RunFigures, TheFirstGoodContactPlacesTheHourRowsInContestTime) {
  struct Case {
    const char* contest;
    const char* first;           // date and time of the first contact
    std::int32_t first_row_day;  // day of the window's first row
    std::int32_t first_row_minute;
  };
  const Case cases[] = {
      // CQ-WW's window starts at 0000 (slot 3).
      {"CQ-WW-CW", "2023-11-25 0015", 1, 0},
      // A first contact the evening before the window: the window's first
      // hour is on the log's second date.
      {"CQ-WW-CW", "2023-11-24 2330", 2, 1440},
      // ARRL-160 starts at 2200 (slot 1), the evening before the first
      // midnight.
      {"ARRL-160", "2023-12-01 2205", 1, 1320},
      // A first contact after that midnight puts the evening on day 0.
      {"ARRL-160", "2023-12-02 0010", 0, -120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.contest) + " " + c.first);
    TestRun t;
    SetContest(*t.rs, c.contest);
    Feed(*t.rs, c.first, "K1AA");
    t.rs->hourstart = ProfileOf(t.rs->contest).hourstart;
    t.rs->hourend = ProfileOf(t.rs->contest).hourend;
    const std::vector<HourRow> rows = HourRowsOf(*t.rs, t.rs->HourBandTotals);
    ASSERT_EQ(static_cast<std::size_t>(t.rs->hourend - t.rs->hourstart + 1),
              rows.size());
    EXPECT_EQ(c.first_row_day, rows.front().day);
    EXPECT_EQ(c.first_row_minute, rows.front().first_minute);
    // Every row is one hour after the one before, its hour and day those of
    // its first minute.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(rows[i - 1].first_minute + 60, rows[i].first_minute);
      }
      EXPECT_EQ(DayOfMinute(rows[i].first_minute), rows[i].day);
      EXPECT_EQ(rows[i].hour * 100, HhmmOfMinute(rows[i].first_minute));
    }
    // The contact's minute lies in the row of its hour.
    const std::int32_t minute = static_cast<std::int32_t>(t.rs->qsotime);
    for (const HourRow& r : rows) {
      const bool in_row =
          minute >= r.first_minute && minute < r.first_minute + 60;
      EXPECT_EQ(in_row, r.counts[kTotalSlot] == 1) << r.slot;
    }
  }
}

TEST(RunFigures, RowsRunOnAcrossMidnightWithTheRunningTotal) {
  TestRun t;
  SetContest(*t.rs, "CQ-WW-CW");
  Feed(*t.rs, "2023-11-25 0000", "K0ZZ");
  Feed(*t.rs, "2023-11-25 2359", "K1AA");
  Feed(*t.rs, "2023-11-26 0000", "K2BB");
  Feed(*t.rs, "2023-11-26 0130", "K3CC");
  t.rs->hourstart = 3;
  t.rs->hourend = 50;
  const std::vector<HourRow> rows = HourRowsOf(*t.rs, t.rs->HourBandTotals);
  const HourRow& before = rows[23];  // slot 26: 23h of day 1
  const HourRow& after = rows[24];   // slot 27: 0h of day 2
  EXPECT_EQ(23, before.hour);
  EXPECT_EQ(1, before.day);
  EXPECT_EQ(2u, before.cumulative);
  EXPECT_EQ(0, after.hour);
  EXPECT_EQ(2, after.day);
  EXPECT_EQ(1440, after.first_minute);
  EXPECT_EQ(3u, after.cumulative);
  EXPECT_EQ(4u, rows.back().cumulative);
}

// A run that stopped before the end of the log has no window set: the
// contest's own is taken.
TEST(RunFigures, AStoppedRunTakesTheContestsWindow) {
  TestRun t;
  SetContest(*t.rs, "NAQP-CW");
  const HourAxis axis = HourAxisOf(*t.rs);
  EXPECT_EQ(ProfileOf(Contest::kNaqp).hourstart, axis.hourstart);
  EXPECT_EQ(ProfileOf(Contest::kNaqp).hourend, axis.hourend);
  // Without a contact the first slot begins at its hour of day 1.
  EXPECT_EQ(18 * 60, SlotFirstMinute(axis, axis.hourstart));
}

TEST(RunFigures, DaysAndTimesOfMinutes) {
  struct Case {
    std::int32_t minute;
    std::int32_t day;
    std::int32_t hhmm;
  };
  const Case cases[] = {{0, 1, 0},        {1439, 1, 2359}, {1440, 2, 0},
                        {2879, 2, 2359},  {4320, 4, 0},    {4400, 4, 120},
                        {-1, 0, 2359},    {-120, 0, 2200}, {-1440, 0, 0},
                        {-1441, -1, 2359}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute);
    EXPECT_EQ(c.day, DayOfMinute(c.minute));
    EXPECT_EQ(c.hhmm, HhmmOfMinute(c.minute));
  }
}

// The chart shades the window the report names: the same first minute, ties
// going to the earlier, on sparse and busy minute counts alike.
TEST(RunFigures, TheBestWindowsFirstMinuteIsTheOneTheReportNames) {
  std::mt19937 rng(12);
  for (int round = 0; round < 200; ++round) {
    TestRun t;
    const int busy = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < busy; ++i) {
      const std::size_t m = rng() % (kMinuteSlots - 1);
      t.rs->minuterates[m] += 1 + static_cast<std::int32_t>(rng() % 3);
    }
    for (std::int32_t width : {60, 30, 10}) {
      const BestWindow best = bestWindow(*t.rs, width);
      const std::optional<std::int32_t> first =
          BestWindowFirstMinute(*t.rs, width);
      ASSERT_TRUE(first.has_value());
      EXPECT_EQ(best.start, minuteToHhmm(*first)) << round << " " << width;
      std::int32_t sum = 0;
      for (std::int32_t m = *first; m < *first + width && m < kMinuteSlots; ++m)
        sum += t.rs->minuterates[static_cast<std::size_t>(m)];
      EXPECT_EQ(best.count, sum) << round << " " << width;
    }
  }
  TestRun empty;
  EXPECT_FALSE(BestWindowFirstMinute(*empty.rs, 60).has_value());
}

// The stop as the companions tell it: the message the console showed, without
// the line ends around it, and the line without its line end.
TEST(RunFigures, TheStopGivesItsMessageAndItsLine) {
  TestRun t;
  EXPECT_FALSE(RunStopOf(*t.rs).has_value());
  testing::SetLine(*t.rs, "QSO: 14005 CW 2023-11-25 2400 N0XX\n");
  static_cast<void>(
      StopRun(*t.rs, StopKind::kAtLineShown,
              "\nProbable Cabrillo File format error ...\n%s",
              "A QSO TIME before 2400 was expected in position 26 "
              "of the following QSO: record.\n"));
  const std::optional<RunStop> stop = RunStopOf(*t.rs);
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ("QSO: 14005 CW 2023-11-25 2400 N0XX", stop->line);
  EXPECT_EQ(
      "Probable Cabrillo File format error ...\nA QSO TIME before 2400 was "
      "expected in position 26 of the following QSO: record.",
      stop->message);

  TestRun whole;  // a stop that concerns no line
  static_cast<void>(StopRun(*whole.rs, StopKind::kWholeLog,
                            "\nNo QSO: record was found in %s.\n", "log"));
  const std::optional<RunStop> none = RunStopOf(*whole.rs);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ("No QSO: record was found in log.", none->message);
  EXPECT_EQ("", none->line);
}

}  // namespace
}  // namespace quorvel
