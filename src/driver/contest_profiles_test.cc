/*
 * Checks two steps the driver chains: a contest name becomes a key, and that key, stored in the
 * run state, selects the run's first and last hour.
 */
#include "driver/contest_profiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorvel {
namespace {

TEST(ContestProfiles, KeysMatchByEqualityOrByBeginning) {
  struct Case {
    const char* name;
    Contest key;
  };
  // A name matches only when it holds the whole key, in the same letter case: ARRL-1 stops short
  // of ARRL-10, and cq-ww is lower case, so both give kNone.
  const Case cases[] = {
      {"CQ-WW-RTTY", Contest::kCqWw},
      {"CQ-WW-CW", Contest::kCqWw},
      {"ARRL-DX-CW", Contest::kArrlDx},
      {"NAQP-SSB", Contest::kNaqp},
      {"ARRL-SS-CW", Contest::kArrlSs},
      {"CA-QSO-PARTY-2", Contest::kCaQsoParty},
      {"NA-SPRINT-CW", Contest::kNaSprint},
      {"CQ-160-CW", Contest::kCq160},
      {"CQ-WPX-SSB", Contest::kCqWpx},
      {"ARRL-RTTY", Contest::kArrlRtty},
      {"ARRL-10", Contest::kArrl10},
      {"ARRL-160", Contest::kArrl160},
      {"IARU-HF", Contest::kIaruHf},
      {"FIELD-DAY", Contest::kFieldDay},
      {"STEW-PERRY", Contest::kStewPerry},
      // The six must-equal keys refuse anything longer, a trailing blank
      // included.
      {"ARRL-10 ", Contest::kNone},
      {"FIELD-DAY-CW", Contest::kNone},
      {"IARU-HF-2", Contest::kNone},
      {"ARRL-RTTY-RU", Contest::kNone},
      {"STEW-PERRY ", Contest::kNone},
      {"ARRL-1", Contest::kNone},
      {"cq-ww", Contest::kNone},
      {"", Contest::kNone},
      {"FD", Contest::kNone},
      {"CALIFORNIA QSOPARTY", Contest::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.key, ContestKeyOf(c.name));
  }
}

TEST(ContestProfiles, HourWindowFollowsTheKeyAndDefaultsToTwoDays) {
  struct Case {
    const char* name;
    int start;
    int end;
  };
  // Both ends count: 3 to 50 is 48 hours, so day 1 is 3 to 26, day 2 is 27 to 50, and 53 is the
  // third hour of day 3.
  const Case cases[] = {
      {"ARRL-SS-CW", 24, 53},  // runs into day 3
      {"ARRL-160", 1, 43},     // starts on the evening before day 1
      {"NA-SPRINT-SSB", 3, 6},
      {"NONSENSE", 3, 50},  // no contest: two whole days
  };
  // The cases share one state, so setHourWindow must overwrite old values: after the sprint's 3 to
  // 6, the unknown name has to move the end to 50.
  auto rs = std::make_unique<RunState>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rs->contest = ContestKeyOf(c.name);
    setHourWindow(*rs);
    EXPECT_EQ(c.start, rs->hourstart);
    EXPECT_EQ(c.end, rs->hourend);
  }
}

}  // namespace
}  // namespace quorvel
