#include "core/contest_table.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ContestTable, KeysMatchByEqualityByBeginningOrByAnotherWholeName) {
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
      {"CALIFORNIA QSOPARTY", Contest::kNone},
      // Today's names select their contest as whole values only.
      {"ARRL-FD", Contest::kFieldDay},
      {"FD", Contest::kFieldDay},
      {"NCCC-CQP", Contest::kCaQsoParty},
      {"CQP", Contest::kCaQsoParty},
      {"ARRL-FD-CW", Contest::kNone},
      {"FD ", Contest::kNone},
      {"FD-CW", Contest::kNone},
      {"F", Contest::kNone},
      {"WFD", Contest::kNone},
      {"NCCC-CQP-2", Contest::kNone},
      {"CQP ", Contest::kNone},
      {"NCCC", Contest::kNone},
      {"fd", Contest::kNone},
      // The contest's own name keeps its match: CA-QSO-PARTY need only begin
      // the value, FIELD-DAY must be all of it.
      {"CA-QSO-PARTY-CW", Contest::kCaQsoParty},
      {"FIELD-DAY ", Contest::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.key, ContestKeyOf(c.name));
  }
}

}  // namespace
}  // namespace quorvel
