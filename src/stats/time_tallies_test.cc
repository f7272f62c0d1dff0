/*
 * Feeds single contacts through updatehourtotals on a fresh TestRun and reads the counters back
 * from its RunState. The slot search, the day adjustment and the frequency history carry over from
 * one contact to the next, so the order of the Count calls is part of each case. Count also has to
 * precede countTransmitterQso, which files under the hour slot that Count found.
 */
#include "stats/time_tallies.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

// Counts one good contact at hh:mm on the frequency, as UpdateDupesheet would.
void Count(RunState& rs, unsigned hhmm, int freq = 14025, int band = 4) {
  // The digits are read as decimal hours and minutes: 2359 gives 23 * 60 + 59 = 1439, and 15 means
  // 00:15.
  rs.thistxtimeint = (hhmm / 100) * 60 + hhmm % 100;
  rs.nfreq = freq;
  rs.band = band;
  updatehourtotals(rs);
}

TEST(TimeTallies, HourTableRunsFromTheEveningBeforeDayOne) {
  TestRun t;
  EXPECT_EQ(22, t.rs->Hourprefixes[1]);
  EXPECT_EQ(23, t.rs->Hourprefixes[2]);
  EXPECT_EQ(0, t.rs->Hourprefixes[3]);
  EXPECT_EQ(23, t.rs->Hourprefixes[26]);
  EXPECT_EQ(0, t.rs->Hourprefixes[27]);
  EXPECT_EQ(23, t.rs->Hourprefixes[50]);
  EXPECT_EQ(2, t.rs->Hourprefixes[53]);
}

TEST(TimeTallies, FirstContactFindsTheFirstSlotWithItsHour) {
  struct Case {
    unsigned hhmm;
    int slot;
  };
  // 2110 lands in slot 24, not before slot 1: the table opens at 22h, and 21h first comes up at
  // (24 + 21) mod 24.
  const Case cases[] = {{15, 3}, {2230, 1}, {2310, 2}, {2110, 24}, {0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hhmm);
    TestRun t;
    Count(*t.rs, c.hhmm);
    EXPECT_EQ(c.slot, t.rs->hoursub);
    const BandRow& row = t.rs->HourBandTotals[static_cast<std::size_t>(c.slot)];
    EXPECT_EQ(1u, row[4]);
    // Column 7 is the row's total over the bands.
    EXPECT_EQ(1u, row[7]);
    EXPECT_EQ(1u, t.rs->HourBandTotals[0][4]);
    EXPECT_EQ(0u,
              t.rs->HourBandTotals[0][7]);  // the report uses totalnetq there
  }
}

TEST(TimeTallies, MidnightMovesToTheNextDaysSlotAndMinute) {
  TestRun t;
  Count(*t.rs, 1000);
  Count(*t.rs, 2359);
  Count(*t.rs, 0);
  EXPECT_EQ(27, t.rs->hoursub);
  // Minute 0 is less than the prior 1439, so one day is added and the contact becomes minute 1440.
  EXPECT_EQ(1440u, t.rs->dayadjust);
  EXPECT_EQ(1, t.rs->minuterates[1439]);
  EXPECT_EQ(1, t.rs->minuterates[1440]);
  EXPECT_EQ(1u, t.rs->HourBandTotals[26][7]);
  EXPECT_EQ(1u, t.rs->HourBandTotals[27][7]);
}

TEST(TimeTallies, ContactsBeyondTheTablesAreLeftOutOfThem) {
  TestRun t;
  // Three days: 22h, then 00h of days 1, 2 and 3 (slot 51), then 03h of day 3.
  Count(*t.rs, 2200);
  // With the 22h contact in slot 1, the next five take slots 3, 26, 27, 50 and 51.
  Count(*t.rs, 0);
  Count(*t.rs, 2300);
  Count(*t.rs, 0);
  Count(*t.rs, 2300);
  Count(*t.rs, 0);
  EXPECT_EQ(51, t.rs->hoursub);
  Count(*t.rs, 300);  // no slot for 03h of day 3
  EXPECT_EQ(51, t.rs->hoursub);
  EXPECT_EQ(7u, t.rs->HourBandTotals[0][4]);  // still in the band totals
  std::uint32_t in_rows = 0;
  for (int s = 1; s <= kHourSlots; ++s)
    in_rows += t.rs->HourBandTotals[static_cast<std::size_t>(s)][7];
  EXPECT_EQ(6u, in_rows);
  // The clock went back three times: 0300 of day 3 is minute 4500, past the
  // table.
  EXPECT_EQ(4320u + 180u, t.rs->qsotime);
  int minutes = 0;
  for (int m : t.rs->minuterates)
    minutes += m;
  EXPECT_EQ(6, minutes);
}

TEST(TimeTallies, BandChangesAndSecondRadioOfSingleOperatorLogs) {
  struct Case {
    std::vector<int> freqs;
    int changes;
    int second_radio;
  };
  // In the first case 14, 7, 14 MHz makes two changes, and the second returns to the MHz of two
  // contacts back, so it counts for the second radio. In the fourth, the contact two back from the
  // last is still on 7 MHz, so the return to 3 does not.
  const Case cases[] = {
      {{14025, 7025, 14030}, 2, 1},
      {{28400, 29600}, 1, 0},  // any change of the whole MHz counts
      {{14025, 14099, 14001}, 0, 0},
      {{3525, 3525, 7025, 7025, 3525}, 2, 0},
      {{14025}, 0, 0},
  };
  for (const Case& c : cases) {
    TestRun t;
    t.rs->singleop = 1;
    unsigned hhmm = 1200;
    for (int f : c.freqs)
      Count(*t.rs, hhmm++, f);
    EXPECT_EQ(c.changes, t.rs->bandchanges);
    EXPECT_EQ(c.second_radio, t.rs->secondradioqsos);
  }
  // Without singleop the frequency history is not touched, so itxfreq1 stays 0.
  TestRun multi;
  for (int f : {14025, 7025, 14030})
    Count(*multi.rs, 1200, f);
  EXPECT_EQ(0, multi.rs->bandchanges);
  EXPECT_EQ(0, multi.rs->itxfreq1);
}

TEST(TimeTallies, TransmittersAreLearnedInOrderAndCountedByExactId) {
  TestRun t;
  // The repeated "0" must not fill tx1, and "2" comes when both places are taken.
  const char* ids[] = {"0", "0", "1", "2"};
  for (const char* id : ids) {
    Count(*t.rs, 1200);
    noteTransmitter(*t.rs, id);
    countTransmitterQso(*t.rs, id);
  }
  EXPECT_EQ("0", t.rs->tx0.view());
  EXPECT_EQ("1", t.rs->tx1.view());
  EXPECT_EQ(2u, t.rs->tx0totalnetq);
  EXPECT_EQ(1u, t.rs->tx1totalnetq);
  // 12h is slot 15, as (15 + 21) mod 24 = 12.
  EXPECT_EQ(2u, t.rs->tx0HourBandTotals[15][7]);
  EXPECT_EQ(2u, t.rs->tx0HourBandTotals[0][4]);
  EXPECT_EQ(1u, t.rs->tx1HourBandTotals[15][4]);
  EXPECT_EQ(4u,
            t.rs->HourBandTotals[15][7]);  // id 2 is in the overall table only
}

TEST(TimeTallies, ModeNamesLearnLikeTransmitterIds) {
  TestRun t;
  noteTransmitter(*t.rs, "PH");
  noteTransmitter(*t.rs, "PH");
  noteTransmitter(*t.rs, "CW");
  noteTransmitter(*t.rs, "RY");
  EXPECT_EQ("PH", t.rs->tx0.view());
  EXPECT_EQ("CW", t.rs->tx1.view());
  Count(*t.rs, 1200);
  countTransmitterQso(*t.rs, "cw");  // ids compare case-sensitively
  EXPECT_EQ(0u, t.rs->tx1totalnetq);
}

}  // namespace
}  // namespace quorvel
