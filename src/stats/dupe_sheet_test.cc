#include "stats/dupe_sheet.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

struct Qso {
  const char* call;
  int band;
  int mode;
};

// Enters contacts under a dupe rule; returns notadupe of each.
std::vector<int> Enter(RunState& rs, int multiband, int multimode,
                       const std::vector<Qso>& qsos) {
  rs.multiband = multiband;
  rs.multimode = multimode;
  std::vector<int> good;
  for (const Qso& q : qsos) {
    static_cast<void>(rs.rxcall.assign(q.call));
    rs.band = q.band;
    rs.mode = q.mode;
    rs.thistxtimeint = 720;
    EXPECT_EQ(Flow::kNextLine, UpdateDupesheet(rs));
    good.push_back(rs.notadupe);
  }
  return good;
}

TEST(DupeSheet, CapacityMessage) {
  TestRun t;
  SetupDupesheet(*t.rs);
  EXPECT_EQ(27576u, t.rs->maxqsos);
  EXPECT_EQ("\nThis PC has capacity for 27,576 unique callsigns.\n",
            t.console());
}

// A full sheet still takes dupes and repeats of its calls; only a call that
// needs a record of its own stops the run, and that contact is counted nowhere.
TEST(DupeSheet, FullSheetStopsOnlyAtANewCall) {
  TestRun t;
  t.rs->maxqsos = 2;
  EXPECT_EQ((std::vector<int>{1, 1, 0, 1}), Enter(*t.rs, 1, 0,
                                                  {{"K1ABC", 4, 1},
                                                   {"DL1ABC", 4, 1},
                                                   {"K1ABC", 4, 1},
                                                   {"K1ABC", 3, 1}}));
  EXPECT_EQ(2u, t.rs->totaldscalls);
  EXPECT_EQ(4u, t.rs->totalgrossq);
  EXPECT_EQ(3u, t.rs->totalnetq);

  static_cast<void>(t.rs->rxcall.assign("JA1ABC"));
  t.rs->band = 4;
  EXPECT_EQ(Flow::kStopRun, UpdateDupesheet(*t.rs));
  EXPECT_EQ("\nSorry, QSO capacity for this PC has been exceeded.\n",
            t.console());
  EXPECT_EQ(2u, t.rs->totaldscalls);
  EXPECT_EQ(4u, t.rs->totalgrossq);
  EXPECT_EQ(3u, t.rs->totalnetq);
  EXPECT_EQ(3u, t.rs->lettercount[5] + t.rs->lettercount[6]);
}

TEST(DupeSheet, DupeRulesByBandAndMode) {
  const std::vector<Qso> qsos = {
      {"K1ABC", 4, 1},  // new
      {"K1ABC", 4, 1},  // same band, same mode
      {"K1ABC", 3, 1},  // other band
      {"K1ABC", 4, 2},  // same band, other mode
      {"k1abc", 4, 1},  // case makes another call
      {"K1ABC", 3, 2},
  };
  struct Case {
    int multiband;
    int multimode;
    std::vector<int> good;
  };
  const Case cases[] = {
      {0, 0, {1, 0, 0, 0, 1, 0}},  // any repeat is a dupe
      {1, 0, {1, 0, 1, 1, 1, 1}},  // either flag: the band-and-mode test
      {0, 1, {1, 0, 1, 1, 1, 1}},
      {1, 1, {1, 0, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiband * 10 + c.multimode);
    TestRun t;
    EXPECT_EQ(c.good, Enter(*t.rs, c.multiband, c.multimode, qsos));
    int goods = 0;
    for (int g : c.good)
      goods += g;
    EXPECT_EQ(6u, t.rs->totalgrossq);
    EXPECT_EQ(static_cast<std::uint32_t>(goods), t.rs->totalnetq);
    EXPECT_EQ(6 - goods, t.rs->totaldupes);
    EXPECT_EQ(2u, t.rs->totaldscalls);
    EXPECT_EQ(static_cast<std::uint32_t>(goods), t.rs->lettercount[5]);
  }
}

TEST(DupeSheet, GoodRepeatsMarkTheirBandAndModeAndDupesTouchNothingElse) {
  TestRun t;
  Enter(*t.rs, 1, 1, {{"DL1ABC", 4, 1}, {"DL1ABC", 4, 2}, {"DL1ABC", 6, 3}});
  const callarray& rec = t.rs->dupesheet[1];
  EXPECT_EQ("DL1ABC", rec.callworked.view());
  EXPECT_EQ(1 | 2, rec.modeband[4]);
  EXPECT_EQ(4, rec.modeband[6]);
  const std::uint32_t hour_total = t.rs->HourBandTotals[15][7];
  Enter(*t.rs, 1, 1, {{"DL1ABC", 6, 3}});
  EXPECT_EQ(0, t.rs->notadupe);
  EXPECT_EQ(hour_total, t.rs->HourBandTotals[15][7]);
  EXPECT_EQ(3u, t.rs->lettercount[6]);
  EXPECT_EQ(1, t.rs->totaldupes);
}

TEST(DupeSheet, ModeZeroIsNeverADupeUnderTheBandAndModeRule) {
  TestRun band_mode;
  EXPECT_EQ((std::vector<int>{1, 1}),
            Enter(*band_mode.rs, 1, 0, {{"K1ABC", 4, 0}, {"K1ABC", 4, 0}}));
  EXPECT_EQ(0, band_mode.rs->dupesheet[1].modeband[4]);
  TestRun any_repeat;
  EXPECT_EQ((std::vector<int>{1, 0}),
            Enter(*any_repeat.rs, 0, 0, {{"K1ABC", 4, 0}, {"K1ABC", 4, 0}}));
}

TEST(DupeSheet, TwelveCharacterCallsAndContactsBeforeAnyBand) {
  TestRun t;
  // Before any known band the contact marks slot 0, which is its own: the call
  // keeps its terminator apart, and bands 1 to 6 stay untouched.
  EXPECT_EQ((std::vector<int>{1, 0, 1}), Enter(*t.rs, 1, 0,
                                               {{"VP2E/K1ABCDE", 0, 1},
                                                {"VP2E/K1ABCDE", 0, 1},
                                                {"VP2E/K1ABCDE", 4, 1}}));
  const callarray& rec = t.rs->dupesheet[1];
  EXPECT_EQ("VP2E/K1ABCDE", rec.callworked.view());
  EXPECT_EQ(1, rec.modeband[0]);
  EXPECT_EQ(1, rec.modeband[4]);
  EXPECT_EQ(0, rec.modeband[1] | rec.modeband[2] | rec.modeband[3] |
                   rec.modeband[5] | rec.modeband[6]);
  EXPECT_EQ(2u,
            t.rs->lettercount[12]);  // counted, though the report shows 1 to 11
  EXPECT_EQ(1u, t.rs->HourBandTotals[15][0]);
}

// The index must give exactly what a scan of the records in order gives.
TEST(DupeSheet, IndexedLookupEqualsALinearScan) {
  TestRun t;
  t.rs->multiband = 1;
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> pick(0, 35);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::vector<std::string> calls;
  for (int i = 0; i < 8000; ++i) {
    std::string c;
    const int len = 1 + pick(gen) % 6;
    for (int k = 0; k < len; ++k)
      c += alphabet[pick(gen)];
    calls.push_back(c);
  }
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string& call = calls[i];
    std::uint32_t linear = 0;
    for (std::uint32_t r = 1; r <= t.rs->totaldscalls && linear == 0; ++r) {
      if (t.rs->dupesheet[r].callworked == call) linear = r;
    }
    const std::uint32_t before = t.rs->totaldscalls;
    static_cast<void>(t.rs->rxcall.assign(call));
    t.rs->band = 1 + static_cast<int>(i % 6);
    t.rs->mode = 1;
    t.rs->thistxtimeint = 720;
    ASSERT_EQ(Flow::kNextLine, UpdateDupesheet(*t.rs));
    if (linear == 0) {
      ASSERT_EQ(before + 1, t.rs->totaldscalls) << call;
      ASSERT_EQ(call, t.rs->dupesheet[t.rs->totaldscalls].callworked.view());
    } else {
      ASSERT_EQ(before, t.rs->totaldscalls) << call;
      ASSERT_NE(0, t.rs->dupesheet[linear]
                       .modeband[static_cast<std::size_t>(t.rs->band)]);
    }
  }
  EXPECT_GT(t.rs->totaldscalls, 3447u);  // more than one block of the budget
}

// Filled to its capacity the index holds 84 % of its slots, where probe runs
// are longest and wrap round its end: every call must still come back at its
// own record, each new call must take the next one, and at capacity a new
// call stops the run while every stored call is still found.
TEST(DupeSheet, AFullSheetStillFindsEveryCallAtItsRecord) {
  TestRun t;
  SetupDupesheet(*t.rs);
  t.rs->multiband = 1;
  const auto enter = [&t](const std::string& call, int band) {
    static_cast<void>(t.rs->rxcall.assign(call));
    t.rs->band = band;
    t.rs->mode = 1;
    t.rs->thistxtimeint = 720;
    return UpdateDupesheet(*t.rs);
  };
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> pick(0, 35);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::unordered_map<std::string, std::int32_t> record_of;
  std::vector<std::string> stored;
  while (stored.size() < static_cast<std::size_t>(kMaxQsos)) {
    std::string call;
    for (int k = 3 + pick(gen) % 10; k > 0; --k)
      call += alphabet[pick(gen)];
    if (!stored.empty() && pick(gen) < 12) {  // a stored call comes back
      call = stored[static_cast<std::size_t>(gen()) % stored.size()];
    }
    ASSERT_EQ(Flow::kNextLine, enter(call, 4)) << call;
    const auto known = record_of.find(call);
    if (known == record_of.end()) {
      stored.push_back(call);
      record_of[call] = static_cast<std::int32_t>(stored.size());
      ASSERT_EQ(stored.size(), t.rs->totaldscalls) << call;
      ASSERT_EQ(1, t.rs->notadupe) << call;
    } else {
      ASSERT_EQ(0, t.rs->notadupe) << call;  // same band and mode
    }
    ASSERT_EQ(record_of[call], t.rs->dupeslot) << call;
  }
  EXPECT_EQ(Flow::kStopRun, enter("NEW/CALL", 4));
  for (std::size_t r = 0; r < stored.size(); ++r) {
    ASSERT_EQ(Flow::kNextLine, enter(stored[r], 3)) << stored[r];
    ASSERT_EQ(static_cast<std::int32_t>(r + 1), t.rs->dupeslot) << stored[r];
    ASSERT_EQ(1, t.rs->notadupe) << stored[r];  // a band of its own
  }
  EXPECT_EQ(static_cast<std::uint32_t>(kMaxQsos), t.rs->totaldscalls);
}

}  // namespace
}  // namespace quorvel
