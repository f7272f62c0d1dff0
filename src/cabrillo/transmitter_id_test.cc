/*
 * Runs the id reader on just the tail of a line, with notadupe set by hand in place of the dupe
 * sheet, and checks the flow, the learned id and its count.
 */
#include "cabrillo/transmitter_id.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TestRun;

TEST(TransmitterId, LearnedFromEveryContactCountedForGoodOnes) {
  struct Case {
    const char* rest;  // the line from the id's column on
    int notadupe;
    Flow flow;
    const char* tx0;
    std::uint32_t counted;
  };
  const Case cases[] = {
      {"  1\n", 1, Flow::kNextLine, "1", 1},
      {"  1\n", 0, Flow::kNextLine, "1", 0},  // a dupe teaches its id
      {"   \n", 1, Flow::kNextLine, "", 0},   // no id: no transmitter
      {"", 1, Flow::kNextLine, "", 0},
      {"  123\n", 1, Flow::kStopRun, "", 0},  // would be another id if cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    TestRun t;
    testing::SetLine(*t.rs, c.rest);
    t.rs->notadupe = c.notadupe;
    EXPECT_EQ(c.flow, readTransmitterId(*t.rs));
    // The refused "123" leaves tx0 empty, which shows that the length is checked before the id is
    // learned.
    EXPECT_EQ(c.tx0, t.rs->tx0.view());
    EXPECT_EQ(c.counted, t.rs->tx0totalnetq);
  }
}

TEST(TransmitterId, ALongerIdIsRefusedWithItsColumn) {
  TestRun t;
  testing::SetLine(*t.rs, "  123\n");
  t.rs->notadupe = 1;
  ASSERT_EQ(Flow::kStopRun, readTransmitterId(*t.rs));
  // Columns count from 1 and the two leading spaces are skipped, so the id is reported at position
  // 3, followed by the line itself.
  EXPECT_EQ(
      "\nProbable Cabrillo File format error ...\n"
      "The transmitter id in position 3 of the following QSO: record is "
      "longer than 2 characters.\n  123\n",
      t.console());
}

}  // namespace
}  // namespace quorvel
