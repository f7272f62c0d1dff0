#include "core/contest_table.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ContestTable, KeysMatchByEqualityOrByBeginning) {
  struct Case {
    const char* name;
    Contest key;
  };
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

}  // namespace
}  // namespace quorvel
