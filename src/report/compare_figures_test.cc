#include "report/compare_figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

// Files a call in the dupe sheet as worked on the bands given (0: before any
// known band).
void Worked(RunState& rs, const char* call, std::vector<std::size_t> bands) {
  rs.totaldscalls += 1;
  callarray& rec = rs.dupesheet[rs.totaldscalls];
  ASSERT_TRUE(rec.callworked.assign(call));
  for (std::size_t b : bands)
    rec.modeband[b] |= modebit[1];
}

std::vector<std::string> Texts(const std::vector<std::string_view>& calls) {
  return {calls.begin(), calls.end()};
}

// A and B both logs worked, C and D one each; A on other bands, C before
// any known band. Per band a call counts for both only where both worked
// it there.
TEST(CompareFigures, CallsSplitThreeWaysAndByBand) {
  TestRun log;
  TestRun other;
  Worked(*log.rs, "A", {4});
  Worked(*log.rs, "B", {3, 4});
  Worked(*log.rs, "C", {0});
  Worked(*other.rs, "B", {4});
  Worked(*other.rs, "D", {2});
  Worked(*other.rs, "A", {5});
  Worked(*other.rs, "a", {4});  // calls are compared as written

  const CallSplit s = SplitCalls(*log.rs, *other.rs);
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), Texts(s.both.calls));
  EXPECT_EQ((std::vector<std::string>{"C"}), Texts(s.only_log.calls));
  EXPECT_EQ((std::vector<std::string>{"D", "a"}), Texts(s.only_other.calls));
  using Bands = std::array<std::uint32_t, kLastBand + 1>;
  EXPECT_EQ((Bands{0, 0, 0, 0, 1, 0, 0}), s.both.by_band);        // B on 20
  EXPECT_EQ((Bands{0, 0, 0, 1, 1, 0, 0}), s.only_log.by_band);    // B 40, A 20
  EXPECT_EQ((Bands{0, 0, 1, 0, 1, 1, 0}), s.only_other.by_band);  // D, a, A
}

TEST(CompareFigures, HoursPairByWindowSlotWithTheRunningLead) {
  TestRun log;
  TestRun other;
  for (RunState* rs : {log.rs.get(), other.rs.get()}) {
    rs->hourstart = 3;
    rs->hourend = 5;
  }
  log.rs->HourBandTotals[3][kTotalSlot] = 4;
  log.rs->HourBandTotals[5][kTotalSlot] = 1;
  other.rs->HourBandTotals[4][kTotalSlot] = 6;
  const std::vector<HourPair> hours = PairedHours(*log.rs, *other.rs);
  ASSERT_EQ(3u, hours.size());
  EXPECT_EQ(4, hours[0].lead);
  EXPECT_EQ(-2, hours[1].lead);
  EXPECT_EQ(-1, hours[2].lead);
  EXPECT_EQ(hours[0].log.hour, hours[0].other.hour);
  EXPECT_EQ(5u, hours[2].log.cumulative);
}

}  // namespace
}  // namespace quorvel
