#include "stats/keyed_tallies.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

void CountOn(RunState& rs, int band, const char* key) {
  rs.band = band;
  countMultiplier(rs, key);
}

TEST(KeyedTallies, MultipliersGetSlotsInOrderOfFirstAppearance) {
  TestRun t;
  CountOn(*t.rs, 4, "5");
  CountOn(*t.rs, 4, "14");
  CountOn(*t.rs, 3, "5");
  EXPECT_EQ("5", t.rs->Multprefixes[1].view());
  EXPECT_EQ("14", t.rs->Multprefixes[2].view());
  EXPECT_TRUE(t.rs->Multprefixes[3].empty());
  EXPECT_EQ((BandRow{0, 0, 0, 1, 1, 0, 0, 2}), t.rs->Multtotals[1]);
  EXPECT_EQ((BandRow{0, 0, 0, 0, 1, 0, 0, 1}), t.rs->Multtotals[2]);
  EXPECT_EQ((BandRow{0, 0, 0, 1, 2, 0, 0, 0}), t.rs->Multtotals[0]);
}

TEST(KeyedTallies, NamesLeaveRowZeroAlone) {
  TestRun t;
  t.rs->band = 2;
  countName(*t.rs, "BOB");
  countName(*t.rs, "BOB");
  EXPECT_EQ((BandRow{0, 0, 2, 0, 0, 0, 0, 2}), t.rs->Nametotals[1]);
  EXPECT_EQ(BandRow{}, t.rs->Nametotals[0]);
}

TEST(KeyedTallies, AnEmptyKeyCountsInTheFirstFreeSlotWithoutFillingIt) {
  TestRun t;
  CountOn(*t.rs, 4, "");
  CountOn(*t.rs, 4, "");
  EXPECT_TRUE(t.rs->Multprefixes[1].empty());
  EXPECT_EQ(2u, t.rs->Multtotals[1][7]);
  // The next new key takes that slot together with its counts.
  CountOn(*t.rs, 5, "CT");
  EXPECT_EQ("CT", t.rs->Multprefixes[1].view());
  EXPECT_EQ(3u, t.rs->Multtotals[1][7]);
}

TEST(KeyedTallies, AFullTableOrAnOverlongKeyCountsNowhere) {
  TestRun t;
  for (int i = 1; i < kMultSlots; ++i)
    CountOn(*t.rs, 4, std::to_string(i).c_str());
  EXPECT_EQ(std::to_string(kMultSlots - 1),
            t.rs->Multprefixes[kMultSlots - 1].view());
  const BandRow before = t.rs->Multtotals[0];
  CountOn(*t.rs, 4, "NEW");  // no slot left
  CountOn(*t.rs, 4, "");
  EXPECT_EQ(before, t.rs->Multtotals[0]);
  CountOn(*t.rs, 4, "399");  // a key already held still counts
  EXPECT_EQ(2u, t.rs->Multtotals[kMultSlots - 1][7]);

  TestRun fresh;
  const std::string widest(kMultKeyCap, 'K');
  CountOn(*fresh.rs, 4, (widest + "X").c_str());  // wider than a key
  EXPECT_TRUE(fresh.rs->Multprefixes[1].empty());
  EXPECT_EQ(BandRow{}, fresh.rs->Multtotals[1]);
  CountOn(*fresh.rs, 4, widest.c_str());  // a country's widest main prefix
  EXPECT_EQ(widest, fresh.rs->Multprefixes[1].view());
}

}  // namespace
}  // namespace quorvel
